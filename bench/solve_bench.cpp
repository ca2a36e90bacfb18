#include <benchmark/benchmark.h>

#include "descent/gradients.h"
#include "descent/library.h"

namespace shipopt::detail {
namespace {

// The README's four starts.
const Design kStarts[] = {{264, 45, 23.2, 0.8214},
                          {250, 45, 20, 0.5},
                          {284, 45, 26, 0.9},
                          {270, 45, 22, 0.75}};

// One library solve of the built-in ship with the quasi-Newton metric, the problem file's
// settings (tolerances 1e-3), from start range(0), with central (range(1) = 0) or exact
// derivatives.
void BM_BfgsSolve(benchmark::State& state) {
  Problem problem;
  problem.start = kStarts[state.range(0)];
  problem.settings = {1.0, 0.5, 0.001, 0.001};
  OptimizeOptions options;
  options.method = SubproblemMethod::kExact;
  options.metric = Metric::kBfgs;
  options.gradients = state.range(1) == 0 ? GradientMethod::kCentral : GradientMethod::kExact;
  options.maxPasses = 10000;
  const ShipData ship;
  OptimizeResult last;
  for (auto _ : state) {
    last = optimize(ship, problem, options);
    benchmark::DoNotOptimize(last.design);
  }
  state.counters["passes"] = last.passes;
  state.counters["values"] = static_cast<double>(last.evaluations.objective);
  state.counters["gradient_points"] = static_cast<double>(last.evaluations.gradients);
}
BENCHMARK(BM_BfgsSolve)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->ArgNames({"start", "exact"})
    ->Unit(benchmark::kMicrosecond);

// The model's values alone and with their design derivatives, at one design.
void BM_ModelValues(benchmark::State& state) {
  const ShipModel model;
  const ObjectiveFunction f(model, Objective::kCostRatio);
  const Design x{270, 45, 22, 0.75};
  ConstraintValues g{};
  for (auto _ : state) {
    model.constraints(x, g);
    benchmark::DoNotOptimize(f(x));
    benchmark::DoNotOptimize(g);
  }
}
BENCHMARK(BM_ModelValues);

void BM_ModelGradients(benchmark::State& state) {
  const ShipModel model;
  const ObjectiveFunction f(model, Objective::kCostRatio);
  const Design x{270, 45, 22, 0.75};
  for (auto _ : state) {
    benchmark::DoNotOptimize(state.range(0) == 0 ? centralDifferences(f, x)
                                                 : exactGradients(f, x));
  }
}
BENCHMARK(BM_ModelGradients)->Arg(0)->Arg(1)->ArgName("exact");

}  // namespace
}  // namespace shipopt::detail
