#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/run.h"
#include "descent/optimizer.h"
#include "qp/branching_search.h"
#include "qp/dual_active_set.h"
#include "qp/kkt_system.h"
#include "qp/qp_subproblem.h"
#include "reference_search.h"
#include "test_support.h"

namespace shipopt::detail {
namespace {

const std::string kCases = SHIPOPT_CASES;
const std::string kProblems = SHIPOPT_PROBLEMS;

// The program's search and the whole-tableau reference on the same subproblem, one after the
// other in each iteration, so that the ratio comes from one run on one machine state. The
// reported time is the program's; "ratio" is its time over the reference's. One iteration
// each, as the reference takes seconds: ask for repetitions to get medians.
void BM_SearchAgainstReference(benchmark::State& state, const std::string& problemFile) {
  const QpSubproblem subproblem = shipSubproblem(readFile(problemFile));
  KktSystem prepared;
  prepared.build(subproblem.data);
  const int n = subproblem.data.numVars;
  const int m = subproblem.data.numCons;
  using Clock = std::chrono::steady_clock;
  double programSeconds = 0;
  double referenceSeconds = 0;
  int pivots = 0;
  for (auto _ : state) {
    KktSystem program = prepared;
    KktSystem reference = prepared;
    std::vector<double> x(2 * (n + m) + 1, 0.0);
    std::vector<double> y(2 * (n + m) + 1, 0.0);
    const Clock::time_point start = Clock::now();
    pivots = branchingSearch(program, subproblem.limits, {}, x, n, m).matrixCount;
    const Clock::time_point middle = Clock::now();
    benchmark::DoNotOptimize(referenceSearch(reference, subproblem.limits, y, n, m));
    const Clock::time_point end = Clock::now();
    const double seconds = std::chrono::duration<double>(middle - start).count();
    state.SetIterationTime(seconds);
    programSeconds += seconds;
    referenceSeconds += std::chrono::duration<double>(end - middle).count();
    if (x != y) state.SkipWithError("the searches differ");
  }
  state.counters["pivots"] = pivots;
  state.counters["reference_ms"] =
      benchmark::Counter(1000 * referenceSeconds / static_cast<double>(state.iterations()));
  state.counters["ratio"] = programSeconds / referenceSeconds;
}
// The first subproblems of the two files in bench/problems (the search runs out after 89303
// and 9881 pivots) and of the shared cases (gives up after 187304 pivots; complementary after
// 15428). The reference needs some 2.5 GB on the first and third.
// One iteration, timed by the benchmark itself.
void onceByManualTime(benchmark::internal::Benchmark* b) {
  b->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
}
BENCHMARK_CAPTURE(BM_SearchAgainstReference, exhausts_late, kProblems + "/exhausts-late.txt")
    ->Apply(onceByManualTime);
BENCHMARK_CAPTURE(BM_SearchAgainstReference, thirteen_constraints,
                  kProblems + "/thirteen-constraints.txt")
    ->Apply(onceByManualTime);
BENCHMARK_CAPTURE(BM_SearchAgainstReference, gives_up_first, kCases + "/gives-up-first/ship.txt")
    ->Apply(onceByManualTime);
BENCHMARK_CAPTURE(BM_SearchAgainstReference, gives_up_later, kCases + "/gives-up-later/ship.txt")
    ->Apply(onceByManualTime);

// The first subproblem at the lower corner (250, 45, 20, 0.5): tied pivots in generations of
// up to tens of thousands, until the search gives up after 187304 pivots.
QpSubproblem heavySubproblem() {
  return shipSubproblem("4 14 250 45 20 0.5 1 0.5 0.001 0.001");
}

void BM_HeavySubproblemSearch(benchmark::State& state) {
  const QpSubproblem prepared = heavySubproblem();
  long long pivots = 0;
  for (auto _ : state) {
    const int n = prepared.data.numVars;
    const int m = prepared.data.numCons;
    KktSystem kkt;
    kkt.build(prepared.data);
    std::vector<double> x(2 * (n + m) + 1, 0.0);
    const SearchReport report = branchingSearch(kkt, prepared.limits, {}, x, n, m);
    pivots += report.matrixCount;
    benchmark::DoNotOptimize(x.data());
  }
  state.counters["pivots/s"] =
      benchmark::Counter(static_cast<double>(pivots), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeavySubproblemSearch)->Unit(benchmark::kMillisecond);

// One exact solution of the reference ship's first subproblem (4 variables, 14 constraints).
void BM_ExactSubproblemSolve(benchmark::State& state) {
  const QpSubproblem prepared = shipSubproblem("4 14 264 45 23.2 0.8214 1 0.5 0.001 0.001");
  std::vector<double> gradient(prepared.data.negObjGrad.size());
  for (std::size_t i = 0; i < gradient.size(); ++i) gradient[i] = -prepared.data.negObjGrad[i];
  int iterations = 0;
  for (auto _ : state) {
    DualActiveSet method(gradient, prepared.data.conGrad, prepared.data.conRhs);
    benchmark::DoNotOptimize(method.solve());
    benchmark::DoNotOptimize(method.direction().data());
    iterations = method.iterations();
  }
  state.counters["iterations"] = iterations;
}
BENCHMARK(BM_ExactSubproblemSolve);

// A whole run of a problem file, from reading it to the last line; the console output goes to
// memory and output.txt to a scratch file.
void BM_WholeRun(benchmark::State& state, const std::string& problemFile) {
  RunSettings settings;
  settings.problemFile = problemFile;
  settings.dumpPath = "/tmp/shipopt-bench-output.txt";
  for (auto _ : state) {
    std::ostringstream out;
    std::ostringstream err;
    benchmark::DoNotOptimize(runShipopt(settings, out, err));
  }
}
BENCHMARK_CAPTURE(BM_WholeRun, reference_start, kCases + "/reference-start/ship.txt")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WholeRun, converged_at_once, kCases + "/converged-at-once/ship.txt")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WholeRun, gives_up_first, kCases + "/gives-up-first/ship.txt")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WholeRun, gives_up_later, kCases + "/gives-up-later/ship.txt")
    ->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(BM_WholeRun, exhausts_late, kProblems + "/exhausts-late.txt")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WholeRun, thirteen_constraints, kProblems + "/thirteen-constraints.txt")
    ->Unit(benchmark::kMillisecond);

// A whole --qp=exact run from a start, without dump; the output goes to memory.
void BM_ExactWholeRun(benchmark::State& state, const std::string& start) {
  const std::string path = "/tmp/shipopt-bench-exact-ship.txt";
  {
    std::ofstream file(path);
    file << "4 14\n" << start << "\n1 0.5 0.001 0.001\n";
  }
  RunSettings settings;
  settings.problemFile = path;
  settings.dumpPath.clear();
  settings.options.method = SubproblemMethod::kExact;
  for (auto _ : state) {
    std::ostringstream out;
    std::ostringstream err;
    benchmark::DoNotOptimize(runShipopt(settings, out, err));
  }
}
BENCHMARK_CAPTURE(BM_ExactWholeRun, lower_corner, std::string("250 45 20 0.5"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExactWholeRun, reference_ship, std::string("264 45 23.2 0.8214"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExactWholeRun, between, std::string("270 45 22 0.75"))
    ->Unit(benchmark::kMillisecond);

// The constraint gradients of one pass (4 × 14 central differences), each difference taking
// its entry from the whole vector (as the iteration once did) or evaluating that entry alone
// (as it does now): the same values, side by side in one run.
void BM_ConstraintDifferences(benchmark::State& state, bool wholeVector) {
  const ShipModel model;
  const Design start{264, 45, 23.2, 0.8214};
  for (auto _ : state) {
    Design x = start;
    ConstraintValues g{};
    double sum = 0.0;
    for (int i = 0; i < kDesignVariables; ++i) {
      for (int j = 0; j < kConstraintCount; ++j) {
        x[i] = x[i] + 0.001;
        if (wholeVector) model.constraints(x, g);
        const double a = wholeVector ? g[j] : model.constraint(j, x);
        x[i] = x[i] - 0.002;
        if (wholeVector) model.constraints(x, g);
        const double b = wholeVector ? g[j] : model.constraint(j, x);
        x[i] = x[i] + 0.001;
        sum += (a - b) / 0.002;
      }
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK_CAPTURE(BM_ConstraintDifferences, whole_vector, true);
BENCHMARK_CAPTURE(BM_ConstraintDifferences, single_entry, false);

}  // namespace
}  // namespace shipopt::detail

BENCHMARK_MAIN();
