#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "descent/design_box.h"
#include "descent/gradients.h"
#include "descent/library.h"
#include "descent/polish.h"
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

// One library solve of the built-in ship with the quasi-Newton metric, a start's default
// settings (the problem file's: tolerances 1e-3), from start range(0), with central (range(1) = 0) or exact
// derivatives.
void BM_BfgsSolve(benchmark::State& state) {
  Problem problem;
  problem.design = kStarts[state.range(0)];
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

// The polish alone, as a converged bfgs run of the built-in ship (central differences) starts
// it: from the certified optimum of the reference start with each variable moved by 1e-5 of
// itself off it (no further than the convergence test leaves a design), with that run's
// active set and multipliers, and without the exact derivatives there, which a run of central
// differences does not have.
void BM_Polish(benchmark::State& state) {
  Problem problem;
  problem.design = kStarts[0];
  OptimizeOptions options;
  options.method = SubproblemMethod::kExact;
  options.metric = Metric::kBfgs;
  options.maxPasses = 10000;
  const ShipData ship;
  const OptimizeResult run = optimize(ship, problem, options);
  if (!run.polish || !run.polish->polished) {
    state.SkipWithError("the run was not polished");
    return;
  }
  const int m = kConstraintCount;
  std::vector<int> active(m, 0);
  for (const int j : run.polish->active) active[j] = 1;
  const std::vector<double> u = run.polish->multipliers;
  PolishStart start;
  for (int i = 0; i < kDesignVariables; ++i) start.x[i] = run.design[i] * (1 + 1e-5);
  start.x[1] = run.design[1];  // the breadth, fixed by its bounds
  start.u = &u;
  start.active = &active;
  const ShipModel model(ship);
  const ObjectiveFunction f(model, options.objective);
  const DesignBox box(ship, m);
  PolishSummary summary;
  for (auto _ : state) {
    summary = polish(f, ship, box, m, start);
    benchmark::DoNotOptimize(summary.design);
  }
  state.counters["polished"] = summary.polished ? 1 : 0;
  state.counters["newton_steps"] = summary.newtonSteps;
  state.counters["gradient_points"] = summary.gradientPoints;
}
BENCHMARK(BM_Polish)->Unit(benchmark::kMicrosecond);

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
