#include <benchmark/benchmark.h>

#include <string>

#include "descent/constants.h"
#include "descent/least_violation.h"
#include "descent/optimizer.h"
#include "descent/requirement_change.h"
#include "ship/ship_data_file.h"

namespace shipopt::detail {
namespace {

const std::string kRescue = SHIPOPT_RESCUE;
const std::string kVerdicts = SHIPOPT_VERDICTS;

// A whole --qp=exact --metric=bfgs run of a ship (built-in when `ship` is empty) from a start,
// through the library: its time, and its passes and elastic passes as counters, so that runs
// the elastic subproblem or a metric restart rescues stand beside runs that converge unaided.
void BM_BfgsRun(benchmark::State& state, const std::string& ship, Design start) {
  ShipData data;
  if (!ship.empty()) {
    const ShipDataLoad load = loadShipDataFile(ship + ".toml");
    if (!load.ok) {
      state.SkipWithError(load.message.c_str());
      return;
    }
    data = load.data;
  }
  Problem problem;
  problem.design = start;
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
BENCHMARK_CAPTURE(BM_BfgsRun, rescued_inconsistent_start, kRescue + "inconsistent-start",
                  Design{231.9604, 42.92, 21.7977, 0.8519})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BfgsRun, rescued_small_ship, kRescue + "small-ship",
                  Design{264, 45, 23.2, 0.8214})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BfgsRun, rescued_lost_curvature, kRescue + "lost-curvature",
                  Design{184.8092, 33.0101, 18.0762, 0.7714})
    ->Unit(benchmark::kMicrosecond);
// The verdict on a ship that cannot be built: the whole run, and beside it its two parts, the
// feasibility problem from every start and the changes that would make the ship possible.
BENCHMARK_CAPTURE(BM_BfgsRun, verdict_impossible, kRescue + "impossible",
                  Design{264, 45, 23.2, 0.8214})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BfgsRun, verdict_f095, kVerdicts + "f095", Design{264, 45, 23.2, 0.8214})
    ->Unit(benchmark::kMicrosecond);

ShipData verdictShip(benchmark::State& state, const std::string& ship) {
  const ShipDataLoad load = loadShipDataFile(kVerdicts + ship + ".toml");
  if (!load.ok) state.SkipWithError(load.message.c_str());
  return load.data;
}

void BM_FeasibilityProblem(benchmark::State& state, const std::string& ship) {
  const ShipModel model(verdictShip(state, ship));
  for (auto _ : state) {
    LeastViolation least = leastViolationOf(model, Design{264, 45, 23.2, 0.8214});
    benchmark::DoNotOptimize(least.violation);
  }
}
BENCHMARK_CAPTURE(BM_FeasibilityProblem, impossible, std::string("constant-heavy"))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FeasibilityProblem, f095, std::string("f095"))
    ->Unit(benchmark::kMicrosecond);

// The changes that would make the ship possible from its least-violation design, and with
// `whole` the feasibility problem before them in every iteration, as a run's verdict takes
// both: from every start and the run's design, here the reference start brought within the
// bounds.
void timeVerdicts(benchmark::State& state, const std::string& ship, bool whole) {
  const ShipData data = verdictShip(state, ship);
  const ShipModel model(data);
  const Design hint{264, 45, 23.2, 0.8214};
  const LeastViolation solved = leastViolationOf(model, hint, kImpossibleViolation);
  std::size_t found = 0;
  for (auto _ : state) {
    const LeastViolation least =
        whole ? leastViolationOf(model, hint, kImpossibleViolation) : solved;
    const std::vector<RequirementChange> changes = requirementChanges(data, least);
    found = changes.size();
    benchmark::DoNotOptimize(found);
  }
  state.counters["changes"] = static_cast<double>(found);
}

void BM_RequirementChanges(benchmark::State& state, const std::string& ship) {
  timeVerdicts(state, ship, false);
}
BENCHMARK_CAPTURE(BM_RequirementChanges, impossible, std::string("constant-heavy"))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RequirementChanges, f095, std::string("f095"))
    ->Unit(benchmark::kMicrosecond);

// A verdict whole: the least-violation solve and the changes.
void BM_Verdict(benchmark::State& state, const std::string& ship) {
  timeVerdicts(state, ship, true);
}
BENCHMARK_CAPTURE(BM_Verdict, constant_heavy, std::string("constant-heavy"))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Verdict, heavy, std::string("heavy"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Verdict, f095, std::string("f095"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Verdict, narrow, std::string("narrow"))->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace shipopt::detail
