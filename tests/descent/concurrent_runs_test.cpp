/*
 * Runs a fixed list of optimizations one after another, then runs them again on overlapping
 * threads and requires identical results, so that state leaking between runs can show up as a
 * difference. Each job goes through the same helper both times, and the sequential outcomes serve
 * as the reference. The threads share the job list read-only, and each has its own result slot and
 * dump file.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../e2e/run_support.h"
#include "descent/library.h"

namespace shipopt::detail {
namespace {

struct Job {
  std::string name;
  ShipData ship;
  std::string problem;
  SubproblemMethod method;
};

struct Outcome {
  OptimizeResult result;
  std::string dump;  // the tableau file's bytes (branching runs)
};

// Fields not set here keep ShipData's defaults. The jobs that use this ship start inside these
// bounds: lengths 270 and 274 lie in 240 to 290, depths 22 and 24 in 19 to 25.
ShipData changedShip() {
  ShipData ship;
  ship.requirements.deadweight = 120000.0;
  ship.requirements.serviceSpeed = 14.5;
  ship.bounds.length = {240.0, 290.0};
  ship.bounds.depth = {19.0, 25.0};
  return ship;
}

std::vector<Job> jobs() {
  const std::string cases = std::string(SHIPOPT_FIXTURES) + "/cases/";
  return {
      {"exact from the lower corner", ShipData{}, "4 14 250 45 20 0.5 1 0.5 0.001 0.001",
       SubproblemMethod::kExact},
      {"exact on a changed ship", changedShip(), "4 14 270 45 22 0.75 1 0.5 0.001 0.001",
       SubproblemMethod::kExact},
      {"exact with six constraints", ShipData{}, "4 6 284 45 26 0.9 1 0.5 0.001 0.001",
       SubproblemMethod::kExact},
      {"branching, three passes then a give-up", ShipData{},
       "4 14 274 45 24 0.7 1 0.5 0.001 0.001", SubproblemMethod::kBranching},
      {"branching on the changed ship", changedShip(), "4 14 274 45 24 0.7 1 0.5 0.001 0.001",
       SubproblemMethod::kBranching},
      {"branching, gives up at once", ShipData{},
       readFileBytes(cases + "gives-up-first/ship.txt"), SubproblemMethod::kBranching},
  };
}

Outcome runJob(const Job& job, const std::string& dumpPath) {
  OptimizeOptions options;
  options.method = job.method;
  // An exact run gets an empty path, so its dump stays empty on both sides of the comparison.
  options.dumpPath = job.method == SubproblemMethod::kBranching ? dumpPath : "";
  const ProblemRead read = readProblemText(job.problem, job.name);
  Outcome outcome;
  outcome.result = optimize(job.ship, read.problem, options);
  if (!options.dumpPath.empty()) outcome.dump = readFileBytes(dumpPath);
  return outcome;
}

// Bit for bit: every number of the two results is compared with ==.
void expectSameRun(const Outcome& alone, const Outcome& together) {
  const OptimizeResult& a = alone.result;
  const OptimizeResult& b = together.result;
  EXPECT_EQ(a.end, b.end);
  EXPECT_EQ(a.message, b.message);
  EXPECT_EQ(a.passes, b.passes);
  EXPECT_EQ(a.matrixCount, b.matrixCount);
  EXPECT_EQ(a.design, b.design);
  EXPECT_EQ(a.objective, b.objective);
  EXPECT_EQ(a.cost.building(), b.cost.building());
  EXPECT_EQ(a.constraints, b.constraints);
  EXPECT_EQ(a.multipliers, b.multipliers);
  EXPECT_EQ(a.evaluations.objective, b.evaluations.objective);
  EXPECT_EQ(a.evaluations.constraints, b.evaluations.constraints);
  // A failed assertion returns from this helper only, which keeps the loop from indexing past the
  // shorter history; the caller goes on to the next run.
  ASSERT_EQ(a.history.size(), b.history.size());
  for (std::size_t p = 0; p < a.history.size(); ++p) {
    EXPECT_EQ(a.history[p].design, b.history[p].design);
    EXPECT_EQ(a.history[p].descentFunction, b.history[p].descentFunction);
    EXPECT_EQ(a.history[p].penalty, b.history[p].penalty);
    EXPECT_EQ(a.history[p].stepSize, b.history[p].stepSize);
    EXPECT_EQ(a.history[p].subproblemWork, b.history[p].subproblemWork);
  }
  EXPECT_EQ(alone.dump, together.dump);
}

TEST(ConcurrentRuns, EachRunOnAThreadMatchesItsRunAlone) {
  const std::vector<Job> all = jobs();
  const std::string dir = makeTemporaryDirectory();
  std::vector<Outcome> alone;
  for (std::size_t k = 0; k < all.size(); ++k) {
    alone.push_back(runJob(all[k], dir + "/alone-" + std::to_string(k) + ".txt"));
  }
  // The runs differ among themselves (else the comparison would prove little).
  for (std::size_t k = 1; k < alone.size(); ++k) {
    // Only neighbours in the list are compared, so reordering the jobs changes which pairs must
    // differ.
    EXPECT_NE(alone[k - 1].result.design, alone[k].result.design) << all[k].name;
  }

  // Every job twice at once, so that equal runs overlap too.
  constexpr int kCopies = 2;
  // Sized before any thread starts: the vector never reallocates, and each thread writes only its
  // own element, so no lock is needed.
  std::vector<Outcome> together(all.size() * kCopies);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < together.size(); ++t) {
    // The index is captured by value because the loop goes on changing it. With six jobs, threads
    // 1 and 7 both run job 1 but write different files.
    threads.emplace_back([&, t] {
      together[t] = runJob(all[t % all.size()], dir + "/thread-" + std::to_string(t) + ".txt");
    });
  }
  // Joining comes before the first read of the results and before the captured locals go out of
  // scope.
  for (std::thread& thread : threads) thread.join();
  for (std::size_t t = 0; t < together.size(); ++t) {
    SCOPED_TRACE(all[t % all.size()].name);
    expectSameRun(alone[t % all.size()], together[t]);
  }
}

}  // namespace
}  // namespace shipopt::detail
