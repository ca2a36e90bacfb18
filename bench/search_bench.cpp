#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/run.h"
#include "optimizer/optimizer.h"
#include "qp/dual_active_set.h"
#include "qp/qp_subproblem.h"

namespace {

const std::string kCases = SHIPOPT_CASES;

// The direction-finding subproblem at the start of a problem file's text, without dump.
QpSubproblem shipSubproblem(const std::string& problem) {
  std::ostringstream sink;
  FormattedStream out(sink);
  Optimizer optimizer(out);
  optimizer.dumpPath.clear();
  optimizer.readProblemText(problem, "ship.txt");
  QpSubproblem qp;
  optimizer.buildSubproblem(qp);
  return qp;
}

// The first subproblem at the lower corner (250, 45, 20, 0.5): tied pivots in generations of
// up to tens of thousands, until the search gives up after 187304 pivots.
QpSubproblem heavySubproblem() {
  return shipSubproblem("4 14 250 45 20 0.5 1 0.5 0.001 0.001");
}

void BM_HeavySubproblemSearch(benchmark::State& state) {
  const QpSubproblem prepared = heavySubproblem();
  long long pivots = 0;
  for (auto _ : state) {
    QpSubproblem qp = prepared;
    qp.buildKkt();
    std::vector<double> x(2 * (qp.numVars + qp.numCons) + 1, 0.0);
    const SearchReport report = qp.branchingSearch(x, qp.numVars, qp.numCons);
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
  std::vector<double> gradient(prepared.negObjGrad.size());
  for (std::size_t i = 0; i < gradient.size(); ++i) gradient[i] = -prepared.negObjGrad[i];
  int iterations = 0;
  for (auto _ : state) {
    DualActiveSet method(gradient, prepared.conGrad, prepared.conRhs);
    benchmark::DoNotOptimize(method.solve());
    benchmark::DoNotOptimize(method.direction().data());
    iterations = method.iterations();
  }
  state.counters["iterations"] = iterations;
}
BENCHMARK(BM_ExactSubproblemSolve);

// A whole run of a shared case, from reading ship.txt to the last line; the console output
// goes to memory and output.txt to a scratch file.
void BM_WholeRun(benchmark::State& state, const std::string& name) {
  RunSettings settings;
  settings.problemFile = kCases + "/" + name + "/ship.txt";
  settings.dumpPath = "/tmp/shipopt-bench-output.txt";
  for (auto _ : state) {
    std::ostringstream out;
    std::ostringstream err;
    benchmark::DoNotOptimize(runShipopt(settings, out, err));
  }
}
BENCHMARK_CAPTURE(BM_WholeRun, reference_start, std::string("reference-start"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WholeRun, converged_at_once, std::string("converged-at-once"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WholeRun, gives_up_first, std::string("gives-up-first"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WholeRun, gives_up_later, std::string("gives-up-later"))
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
