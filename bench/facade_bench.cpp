#include <benchmark/benchmark.h>

#include <cstddef>
#include <fstream>
#include <vector>

#include "descent/optimizer.h"
#include "descent/run.h"
#include "shipopt/shipopt.h"

namespace shipopt::detail {
namespace {

// The README's four starts and twenty random ones, as the Python module's benchmark of the same
// calls reads them (bench/problems/optimize_starts.py writes them).
const std::vector<Design>& starts() {
  static const std::vector<Design> read = [] {
    std::vector<Design> all;
    std::ifstream in(SHIPOPT_PROBLEMS "/optimize_starts.txt");
    for (Design x; in >> x[0] >> x[1] >> x[2] >> x[3];) all.push_back(x);
    return all;
  }();
  return read;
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
  start.design = starts().at(static_cast<std::size_t>(state.range(0)));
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
// As a C++ caller makes it, and as the Python module's optimize is timed against
// (bench/python_optimize_bench.py).
void BM_LibraryOptimize(benchmark::State& state) { timeLibraryCalls<ShipData>(state); }

void startsAndDerivatives(benchmark::internal::Benchmark* b) {
  b->ArgNames({"start", "exact"})->Unit(benchmark::kMicrosecond);
  for (int exact = 0; exact < 2; ++exact) {
    for (int start = 0; start < 24; ++start) b->Args({start, exact});
  }
}
BENCHMARK(BM_InternalSolve)->Apply(startsAndDerivatives);
BENCHMARK(BM_LibrarySolve)->Apply(startsAndDerivatives);
BENCHMARK(BM_LibraryOptimize)->Apply(startsAndDerivatives);

}  // namespace
}  // namespace shipopt::detail

BENCHMARK_MAIN();
