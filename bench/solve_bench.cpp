#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "descent/gradients.h"
#include "descent/library.h"
#include "ship/ship_data_file.h"

namespace shipopt::detail {
namespace {

// The README's four starts.
const Design kStarts[] = {{264, 45, 23.2, 0.8214},
                          {250, 45, 20, 0.5},
                          {284, 45, 26, 0.9},
                          {270, 45, 22, 0.75}};

// Solves of one problem, with the last one's passes, values and gradient points as counters.
void timeSolves(benchmark::State& state, const ShipData& ship, const Problem& problem,
                const OptimizeOptions& options) {
  OptimizeResult last;
  for (auto _ : state) {
    last = optimize(ship, problem, options);
    benchmark::DoNotOptimize(last.design);
  }
  state.counters["passes"] = last.passes;
  state.counters["values"] = static_cast<double>(last.evaluations.objective);
  state.counters["gradient_points"] = static_cast<double>(last.evaluations.gradients);
}

// One library solve of the built-in ship with the quasi-Newton metric, the problem file's
// settings (tolerances 1e-3), from start range(0), with central (range(1) = 0) or exact
// derivatives.
void BM_BfgsSolve(benchmark::State& state) {
  Problem problem;
  problem.design = kStarts[state.range(0)];
  problem.penalty = 1.0;
  problem.gamma = 0.5;
  problem.violationTolerance = 0.001;
  problem.directionTolerance = 0.001;
  OptimizeOptions options;
  options.method = SubproblemMethod::kExact;
  options.metric = Metric::kBfgs;
  options.gradients = state.range(1) == 0 ? GradientMethod::kCentral : GradientMethod::kExact;
  options.maxPasses = 10000;
  timeSolves(state, ShipData{}, problem, options);
}
BENCHMARK(BM_BfgsSolve)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->ArgNames({"start", "exact"})
    ->Unit(benchmark::kMicrosecond);

// One exact-mode solve with the identity metric (central differences, tolerances 1e-3) of
// the built-in ship from start range(0): the classic iteration on the exact subproblem.
void BM_IdentitySolve(benchmark::State& state) {
  Problem problem;
  problem.design = kStarts[state.range(0)];
  problem.penalty = 1.0;
  problem.gamma = 0.5;
  problem.violationTolerance = 0.001;
  problem.directionTolerance = 0.001;
  OptimizeOptions options;
  options.method = SubproblemMethod::kExact;
  options.maxPasses = 10000;
  timeSolves(state, ShipData{}, problem, options);
}
BENCHMARK(BM_IdentitySolve)->DenseRange(0, 3)->ArgName("start")->Unit(benchmark::kMicrosecond);

// One bfgs solve (central differences, the building cost, tolerances 1e-3) of a held-out-style
// ship of tests/fixtures/certified-optima, range(0) in the order below, from its own start.
void BM_HeldOutSolve(benchmark::State& state) {
  static const char* const kShips[] = {"tanker",        "bulk-carrier",  "fast-feeder",
                                       "fixed-breadth", "design-froude", "small-tanker"};
  const std::string path = std::string(SHIPOPT_OPTIMA) + kShips[state.range(0)];
  const ShipDataLoad load = loadShipDataFile(path + ".toml");
  std::ifstream startFile(path + ".start");
  Problem problem;
  for (double& v : problem.design) startFile >> v;
  if (!load.ok || !startFile) {
    state.SkipWithError("cannot read the ship");
    return;
  }
  OptimizeOptions options;
  options.method = SubproblemMethod::kExact;
  options.metric = Metric::kBfgs;
  options.objective = Objective::kBuildingCost;
  options.maxPasses = 10000;
  timeSolves(state, load.data, problem, options);
}
BENCHMARK(BM_HeldOutSolve)->DenseRange(0, 5)->ArgName("ship")->Unit(benchmark::kMicrosecond);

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
