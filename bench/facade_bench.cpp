#include <benchmark/benchmark.h>

#include "shipopt/shipopt.h"

namespace {

// The README's four starts.
const shipopt::Design kStarts[] = {{264, 45, 23.2, 0.8214},
                                   {250, 45, 20, 0.5},
                                   {284, 45, 26, 0.9},
                                   {270, 45, 22, 0.75}};

// One call of the public optimize, as a C++ caller makes it: the built-in ship with the
// quasi-Newton metric and the problem file's settings (tolerances 1e-3), from start range(0),
// with central (range(1) = 0) or exact derivatives. Beside BM_BfgsSolve, the same run inside
// the library, it shows what the public face adds: the checks of its input, the request's one
// run and the result made of it.
void BM_LibraryOptimize(benchmark::State& state) {
  const shipopt::ShipData ship;
  shipopt::Start start;
  start.design = kStarts[state.range(0)];
  shipopt::Options options;
  options.method = shipopt::SubproblemMethod::kExact;
  options.metric = shipopt::Metric::kBfgs;
  options.objective = shipopt::Objective::kCostRatio;
  options.gradients =
      state.range(1) == 0 ? shipopt::GradientMethod::kCentral : shipopt::GradientMethod::kExact;
  int passes = 0;
  for (auto _ : state) {
    const shipopt::Result result = shipopt::optimize(ship, start, options);
    passes = result.passes;
    benchmark::DoNotOptimize(result.design);
  }
  state.counters["passes"] = passes;
}
BENCHMARK(BM_LibraryOptimize)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->ArgNames({"start", "exact"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
