#include <benchmark/benchmark.h>

#include <chrono>
#include <sstream>
#include <string>

#include "app/sweep.h"

namespace shipopt {
namespace {

// The study of the benchmark: a deadweight × speed grid of 100 points, each from 10 spread
// starts, 1000 cases, with the quasi-Newton metric (exact subproblems, the sweep's default).
SweepSettings thousandCases(int jobs) {
  SweepSettings settings;
  settings.grid = {"requirements.deadweight=140000:180000:25",
                   "requirements.service_speed=12:16:4"};
  settings.starts = 10;
  settings.seed = 1;
  settings.jobs = jobs;
  settings.metric = Metric::kBfgs;
  return settings;
}

constexpr double kCases = 1000.0;

double sweepSeconds(const SweepSettings& settings, benchmark::State& state) {
  std::ostringstream rows;
  std::ostringstream messages;
  const auto start = std::chrono::steady_clock::now();
  const int status = runSweep(settings, rows, messages);
  const auto end = std::chrono::steady_clock::now();
  if (status != 0) state.SkipWithError(messages.str().c_str());
  benchmark::DoNotOptimize(rows.str().size());
  return std::chrono::duration<double>(end - start).count();
}

// The sweep on N threads, and in the same iteration on one, so that the speed-up is a ratio
// of two runs side by side on one machine state. The reported time is the N-thread run's;
// "cases_per_s" its rate, "one_thread_cases_per_s" the other's, "efficiency" the speed-up
// over N (the goal is ≥ 0.8).
void BM_ThousandCaseSweep(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  const SweepSettings many = thousandCases(threads);
  const SweepSettings one = thousandCases(1);
  double manySeconds = 0.0;
  double oneSeconds = 0.0;
  for (auto _ : state) {
    const double seconds = sweepSeconds(many, state);
    state.SetIterationTime(seconds);
    manySeconds += seconds;
    oneSeconds += threads == 1 ? seconds : sweepSeconds(one, state);
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["cases_per_s"] = kCases * iterations / manySeconds;
  state.counters["one_thread_cases_per_s"] = kCases * iterations / oneSeconds;
  state.counters["efficiency"] = oneSeconds / manySeconds / threads;
}
BENCHMARK(BM_ThousandCaseSweep)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace shipopt

BENCHMARK_MAIN();
