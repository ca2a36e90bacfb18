#include <benchmark/benchmark.h>

#include <string>

#include "descent/optimizer.h"
#include "ship/ship_data_file.h"

namespace shipopt::detail {
namespace {

const std::string kRescue = SHIPOPT_RESCUE;

// A whole --qp=exact --metric=bfgs run of a ship (built-in when `ship` is empty) from a start,
// through the library: its time, and its passes and elastic passes as counters, so that runs
// the elastic subproblem or a metric restart rescues stand beside runs that converge unaided.
void BM_BfgsRun(benchmark::State& state, const std::string& ship, Design start) {
  ShipData data;
  if (!ship.empty()) {
    const ShipDataLoad load = loadShipDataFile(kRescue + ship + ".toml");
    if (!load.ok) {
      state.SkipWithError(load.message.c_str());
      return;
    }
    data = load.data;
  }
  Problem problem;
  problem.start = start;
  OptimizeOptions options;
  options.method = SubproblemMethod::kExact;
  options.metric = Metric::kBfgs;
  options.maxPasses = 10000;
  OptimizeResult result;
  for (auto _ : state) {
    result = optimize(data, problem, options);
    benchmark::DoNotOptimize(result.objective);
  }
  int elastic = 0;
  int restarts = 0;
  for (const PassRecord& record : result.history) {
    elastic += record.elastic ? 1 : 0;
    restarts += record.metricRestarted ? 1 : 0;
  }
  state.counters["passes"] = result.passes;
  state.counters["elastic"] = elastic;
  state.counters["restarts"] = restarts;
  state.counters["status5"] = result.end == RunEnd::kInfeasible ? 1 : 0;
}

// Converging unaided: the built-in ship from the reference start and the lower corner.
BENCHMARK_CAPTURE(BM_BfgsRun, converges_reference_start, std::string(),
                  Design{264, 45, 23.2, 0.8214})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BfgsRun, converges_lower_corner, std::string(), Design{250, 45, 20, 0.5})
    ->Unit(benchmark::kMicrosecond);
// Rescued: an inconsistent first linearisation, a start outside the bounds, a lost metric.
BENCHMARK_CAPTURE(BM_BfgsRun, rescued_inconsistent_start, std::string("inconsistent-start"),
                  Design{231.9604, 42.92, 21.7977, 0.8519})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BfgsRun, rescued_small_ship, std::string("small-ship"),
                  Design{264, 45, 23.2, 0.8214})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BfgsRun, rescued_lost_curvature, std::string("lost-curvature"),
                  Design{184.8092, 33.0101, 18.0762, 0.7714})
    ->Unit(benchmark::kMicrosecond);
// The verdict on a ship that cannot be built.
BENCHMARK_CAPTURE(BM_BfgsRun, verdict_impossible, std::string("impossible"),
                  Design{264, 45, 23.2, 0.8214})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace shipopt::detail
