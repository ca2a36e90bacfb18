#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#include "report/sweep_rows.h"
#include "study/sweep.h"
#include "study/sweep_case.h"
#include "study/grid.h"
#include "study/study.h"
#include "study/study_runner.h"

namespace shipopt::detail {
namespace {

// The studies of the benchmark: a deadweight × speed grid of 100 points, each from `starts`
// spread starts (10: the 1000-case study; 100: a 10 000-case one, long enough that starting
// the threads is a small part of it), with the quasi-Newton metric (exact subproblems, the
// sweep's default), the cost ratio and central differences unless a benchmark says otherwise:
// the workload the benchmarks have always measured, whatever the sweep's defaults become.
constexpr const char* kDeadweight = "requirements.deadweight=140000:180000:25";
constexpr const char* kSpeed = "requirements.service_speed=12:16:4";
constexpr int kGridPoints = 100;

SweepSettings study(int starts, int jobs) {
  SweepSettings settings;
  settings.grid = {kDeadweight, kSpeed};
  settings.gridAxes = {parseGridAxis(kDeadweight).axis, parseGridAxis(kSpeed).axis};
  settings.starts = starts;
  settings.seed = 1;
  settings.defaults.threads = jobs;
  settings.defaults.metric = Metric::kBfgs;
  settings.defaults.objective = Objective::kCostRatio;
  settings.defaults.gradients = GradientMethod::kCentral;
  return settings;
}

// Rows go nowhere, as to /dev/null: what is measured is the sweep, not a string growing in
// memory to hold them.
class Discard : public std::streambuf {
 protected:
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

double sweepSeconds(const SweepSettings& settings, benchmark::State& state) {
  Discard discard;
  std::ostream rows(&discard);
  const SweepRows format(settings.format, settings.defaults.sensitivities);
  const auto start = std::chrono::steady_clock::now();
  const SweepStatus status = runSweep(settings, format, nullptr, rows, nullptr);
  const auto end = std::chrono::steady_clock::now();
  if (status.end != SweepEnd::kFinished) state.SkipWithError(status.message.c_str());
  return std::chrono::duration<double>(end - start).count();
}

// The same cases on the same runner, with no row made or written: what the machine gives N
// threads that share nothing but the case counter, the ceiling of the sweep's speed-up.
double casesOnlySeconds(const SweepSettings& settings, benchmark::State& state) {
  // Timed from the start, as a sweep is: it builds its study too.
  const auto start = std::chrono::steady_clock::now();
  StudyBuild build = studyFromGrid(settings.gridAxes, StartSpread{settings.starts, settings.seed});
  if (!build.ok) state.SkipWithError(build.message.c_str());
  SweepDefaults defaults;
  defaults.metric = settings.defaults.metric;
  defaults.objective = settings.defaults.objective;
  defaults.gradients = settings.defaults.gradients;
  ShipFileCache ships;
  StudyRunOptions options;
  options.threads = settings.defaults.threads;
  int rows = 0;
  runStudyRows(
      build.study, options,
      [&](const Case& c) {
        benchmark::DoNotOptimize(runCase(c, defaults, ships).result.passes);
        return std::string();
      },
      [&](const std::string&) { return ++rows > 0; });
  const auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(end - start).count();
}

using Timed = double (*)(const SweepSettings&, benchmark::State&);

// The run on N threads, and in the same iteration on one, so that the speed-up is a ratio of
// two runs side by side on one machine state. The reported time is the N-thread run's;
// "cases_per_s" its rate, "one_thread_cases_per_s" the other's, "efficiency" the speed-up
// over N (the goal is ≥ 0.8).
void sideBySide(benchmark::State& state, int starts, Timed timed) {
  const int threads = static_cast<int>(state.range(0));
  const SweepSettings many = study(starts, threads);
  const SweepSettings one = study(starts, 1);
  const double cases = static_cast<double>(kGridPoints) * starts;
  double manySeconds = 0.0;
  double oneSeconds = 0.0;
  for (auto _ : state) {
    const double seconds = timed(many, state);
    state.SetIterationTime(seconds);
    manySeconds += seconds;
    oneSeconds += threads == 1 ? seconds : timed(one, state);
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["cases_per_s"] = cases * iterations / manySeconds;
  state.counters["one_thread_cases_per_s"] = cases * iterations / oneSeconds;
  state.counters["efficiency"] = oneSeconds / manySeconds / threads;
}

void BM_ThousandCaseSweep(benchmark::State& state) { sideBySide(state, 10, sweepSeconds); }
void BM_ThousandCasesWithoutRows(benchmark::State& state) {
  sideBySide(state, 10, casesOnlySeconds);
}
void BM_TenThousandCaseSweep(benchmark::State& state) { sideBySide(state, 100, sweepSeconds); }
void BM_TenThousandCasesWithoutRows(benchmark::State& state) {
  sideBySide(state, 100, casesOnlySeconds);
}

// The rows of 100 cases, made once beforehand: the time to turn each case's outcome into its
// CSV row or its JSON line, which a sweep spends once per case beside running it.
struct MadeCases {
  Study study;
  std::vector<Case> cases;
  std::vector<CaseOutcome> outcomes;
  std::vector<CaseColumn> columns;
};

const MadeCases& madeCases() {
  static const MadeCases made = [] {
    MadeCases m;
    StudyBuild build =
        studyFromGrid({parseGridAxis(kDeadweight).axis, parseGridAxis(kSpeed).axis}, StartSpread{});
    m.study = std::move(build.study);
    SweepDefaults defaults;
    ShipFileCache ships;
    for (std::size_t row = 0; row < m.study.size(); ++row) {
      m.cases.push_back(m.study.caseAt(row));
      m.outcomes.push_back(runCase(m.cases.back(), defaults, ships));
    }
    m.columns = sweepInputColumns(m.study);
    return m;
  }();
  return made;
}

template <class MakeRow>
void rowsOfCases(benchmark::State& state, MakeRow makeRow) {
  const MadeCases& made = madeCases();
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (std::size_t k = 0; k < made.cases.size(); ++k) {
      const std::string row = makeRow(made, k);
      bytes += row.size();
      benchmark::DoNotOptimize(row.data());
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * made.cases.size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

// Compare their times per case ("items_per_second"): a JSON line is to cost at most 1.5 times a
// CSV row. BM_JsonLinesOverCsvRows times both in each iteration, one after the other, so that a
// busy machine slows both alike: "json_over_csv" is the ratio of their times.
void BM_CsvRowsPerCase(benchmark::State& state) {
  rowsOfCases(state, [](const MadeCases& m, std::size_t k) {
    return sweepCsvRow(m.cases[k], m.outcomes[k]);
  });
}
void BM_JsonLinesPerCase(benchmark::State& state) {
  rowsOfCases(state, [](const MadeCases& m, std::size_t k) {
    return sweepJsonLine(m.cases[k], m.outcomes[k], m.columns);
  });
}
void BM_JsonLinesOverCsvRows(benchmark::State& state) {
  const MadeCases& made = madeCases();
  double csvSeconds = 0.0;
  double jsonSeconds = 0.0;
  const auto timed = [&](auto makeRow) {
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t k = 0; k < made.cases.size(); ++k) {
      const std::string row = makeRow(k);
      benchmark::DoNotOptimize(row.data());
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  for (auto _ : state) {
    csvSeconds += timed([&](std::size_t k) { return sweepCsvRow(made.cases[k], made.outcomes[k]); });
    const double seconds = timed([&](std::size_t k) {
      return sweepJsonLine(made.cases[k], made.outcomes[k], made.columns);
    });
    jsonSeconds += seconds;
    state.SetIterationTime(seconds);
  }
  const double cases = static_cast<double>(state.iterations() * made.cases.size());
  state.counters["csv_us_per_case"] = csvSeconds / cases * 1e6;
  state.counters["json_us_per_case"] = jsonSeconds / cases * 1e6;
  state.counters["json_over_csv"] = jsonSeconds / csvSeconds;
}
BENCHMARK(BM_CsvRowsPerCase)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JsonLinesPerCase)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JsonLinesOverCsvRows)->UseManualTime()->Unit(benchmark::kMicrosecond);

// 1, 2, 4 and 8 threads, and every core of the machine.
void threadCounts(benchmark::internal::Benchmark* b) {
  for (int threads : {1, 2, 4, 8}) b->Arg(threads);
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  if (cores > 0 && cores != 1 && cores != 2 && cores != 4 && cores != 8) b->Arg(cores);
  b->UseManualTime()->Unit(benchmark::kMillisecond);
}
// A 20 000-case quasi-Newton sweep (100 grid points × 200 starts) on one thread, with central
// (range(0) = 0) or exact derivatives.
void BM_TwentyThousandCaseSweep(benchmark::State& state) {
  SweepSettings settings = study(200, 1);
  settings.defaults.gradients = state.range(0) == 0 ? GradientMethod::kCentral : GradientMethod::kExact;
  for (auto _ : state) state.SetIterationTime(sweepSeconds(settings, state));
  state.counters["cases_per_s"] = benchmark::Counter(
      static_cast<double>(kGridPoints) * 200 * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TwentyThousandCaseSweep)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("exact")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The same 20 000 cases with central and with exact derivatives in each iteration, one after
// the other, so that a busy machine slows both alike. The reported time is the exact sweep's;
// "central_ms" and "exact_ms" are the mean times of each, "exact_over_central" their ratio.
// The whole sweep (range(0) = 1) makes and writes its rows as the command line does; the
// cases alone (0) show what the derivatives weigh beside the rest of a run.
void BM_TwentyThousandExactOverCentral(benchmark::State& state) {
  const Timed timed = state.range(0) == 1 ? sweepSeconds : casesOnlySeconds;
  SweepSettings central = study(200, 1);
  central.defaults.gradients = GradientMethod::kCentral;
  SweepSettings exact = central;
  exact.defaults.gradients = GradientMethod::kExact;
  double centralSeconds = 0.0;
  double exactSeconds = 0.0;
  for (auto _ : state) {
    centralSeconds += timed(central, state);
    const double seconds = timed(exact, state);
    exactSeconds += seconds;
    state.SetIterationTime(seconds);
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["central_ms"] = centralSeconds / iterations * 1e3;
  state.counters["exact_ms"] = exactSeconds / iterations * 1e3;
  state.counters["exact_over_central"] = exactSeconds / centralSeconds;
}
BENCHMARK(BM_TwentyThousandExactOverCentral)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("rows")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ThousandCaseSweep)->Apply(threadCounts);
BENCHMARK(BM_ThousandCasesWithoutRows)->Apply(threadCounts);
BENCHMARK(BM_TenThousandCaseSweep)->Apply(threadCounts);
BENCHMARK(BM_TenThousandCasesWithoutRows)->Apply(threadCounts);

}  // namespace
}  // namespace shipopt::detail

BENCHMARK_MAIN();
