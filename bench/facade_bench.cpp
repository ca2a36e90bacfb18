#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "descent/optimizer.h"
#include "descent/run.h"
#include "shipopt/shipopt.h"

namespace shipopt::detail {
namespace {

// The README's four starts, then 20 drawn uniformly within the built-in ship's bounds (the
// breadth is fixed) by a 32-bit Mersenne twister seeded 1, whose sequence the standard fixes.
std::vector<Design> starts() {
  std::vector<Design> all = {{264, 45, 23.2, 0.8214},
                             {250, 45, 20, 0.5},
                             {284, 45, 26, 0.9},
                             {270, 45, 22, 0.75}};
  std::mt19937 draw(1);
  const auto within = [&draw](Bound b) {
    return b.lower + (b.upper - b.lower) * (static_cast<double>(draw()) / 4294967296.0);
  };
  const DesignBounds bounds;
  for (int k = 0; k < 20; ++k) {
    const double length = within(bounds.length);
    const double depth = within(bounds.depth);
    const double block = within(bounds.blockCoefficient);
    all.push_back({length, bounds.breadth.lower, depth, block});
  }
  return all;
}

// The public options of the benchmark: the designer's defaults (the exact method, bfgs, the
// building cost), with central (range(1) = 0) or exact derivatives.
Options publicOptions(const benchmark::State& state) {
  Options options;
  options.gradients = state.range(1) == 0 ? GradientMethod::kCentral : GradientMethod::kExact;
  return options;
}

Start publicStart(const benchmark::State& state) {
  Start start;
  start.design = starts()[state.range(0)];
  return start;
}

// The internal solve the library call makes for the same start and options.
void BM_InternalSolve(benchmark::State& state) {
  const Options asked = publicOptions(state);
  const Problem problem = publicStart(state);
  const OptimizeOptions options = optimizeOptionsFor(asked);
  const ShipData ship;
  OptimizeResult last;
  for (auto _ : state) {
    last = optimize(ship, problem, options);
    benchmark::DoNotOptimize(last.design);
  }
  state.counters["passes"] = last.passes;
}

// Library calls on the built-in ship held as `Held`: a Ship made once, outside the loop, of
// which the call checks only the start and options; or plain ShipData, which it checks too.
// Each call makes the run and fills its public result.
template <class Held>
void timeLibraryCalls(benchmark::State& state) {
  const Options options = publicOptions(state);
  const Start start = publicStart(state);
  const Held ship;
  Result last;
  for (auto _ : state) {
    last = shipopt::optimize(ship, start, options);
    benchmark::DoNotOptimize(last.design);
  }
  state.counters["passes"] = last.passes;
}

void BM_LibrarySolve(benchmark::State& state) { timeLibraryCalls<Ship>(state); }
void BM_LibrarySolveCheckingShip(benchmark::State& state) { timeLibraryCalls<ShipData>(state); }

void startsAndDerivatives(benchmark::internal::Benchmark* b) {
  b->ArgNames({"start", "exact"})->Unit(benchmark::kMicrosecond);
  for (int exact = 0; exact < 2; ++exact) {
    for (int start = 0; start < 24; ++start) b->Args({start, exact});
  }
}
BENCHMARK(BM_InternalSolve)->Apply(startsAndDerivatives);
BENCHMARK(BM_LibrarySolve)->Apply(startsAndDerivatives);
BENCHMARK(BM_LibrarySolveCheckingShip)->Apply(startsAndDerivatives);

}  // namespace
}  // namespace shipopt::detail

BENCHMARK_MAIN();
