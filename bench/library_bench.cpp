#include <benchmark/benchmark.h>

#include <fstream>
#include <vector>

#include "shipopt/shipopt.h"

namespace {

// The README's four starts and twenty random ones (problems/optimize_starts.py).
std::vector<shipopt::Design> starts() {
  std::vector<shipopt::Design> read;
  std::ifstream in(SHIPOPT_PROBLEMS "/optimize_starts.txt");
  for (shipopt::Design x; in >> x[0] >> x[1] >> x[2] >> x[3];) read.push_back(x);
  return read;
}

// One call of the installed library's optimize as a C++ program makes it: the built-in ship,
// Options{} (the exact method, the bfgs metric, the building cost) with central (range(1) = 0)
// or exact derivatives, from start range(0) with all fourteen constraints. The Python
// module's optimize is timed against this (bench/python_optimize_bench.py).
void BM_LibraryOptimize(benchmark::State& state) {
  static const std::vector<shipopt::Design> kStarts = starts();
  const shipopt::ShipData ship;
  shipopt::Start start;
  start.design = kStarts.at(static_cast<std::size_t>(state.range(0)));
  shipopt::Options options;
  options.gradients =
      state.range(1) != 0 ? shipopt::GradientMethod::kExact : shipopt::GradientMethod::kCentral;
  int passes = 0;
  for (auto _ : state) {
    const shipopt::Result result = shipopt::optimize(ship, start, options);
    passes = result.passes;
    benchmark::DoNotOptimize(result.design);
  }
  state.counters["passes"] = passes;
}
BENCHMARK(BM_LibraryOptimize)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 23, 1), {0, 1}})
    ->ArgNames({"start", "exact"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
