#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "optimizer/optimizer.h"
#include "qp/qp_subproblem.h"
#include "reference_search.h"
#include "test_support.h"

namespace {

// The program's search keeps generations as pivot records and tests children on their
// right-hand sides alone; the reference keeps every tableau whole. On real subproblems of the
// ship problem both must end alike: status, counts and every bit of the solution.
struct ShipStart {
  std::string problem;
  int maxMatrices;
};

QpSubproblem limitedShipSubproblem(const std::string& problem, int maxMatrices) {
  QpSubproblem qp = shipSubproblem(problem);
  qp.limits.maxMatrices = maxMatrices;
  qp.dumpPath.clear();
  qp.buildKkt();
  return qp;
}

TEST(SearchEquivalence, ProgramSearchMatchesTheWholeTableauSearch) {
  const ShipStart starts[] = {
      {"4 14 264 45 23.2 0.8214 1 0.5 0.001 0.001", 4000},
      {"4 14 250 45 20 0.5 1 0.5 0.001 0.001", 4000},
      {"4 14 274 45 24 0.7 1 0.5 0.001 0.001", 4000},
      {"4 14 284 45 26 0.9 1 0.5 0.001 0.001", 4000},
      {"4 6 264 45 23.2 0.8214 1 0.5 0.001 0.001", 100000},
      {"4 6 250 45 20 0.5 1 0.5 0.001 0.001", 100000},
      {"4 8 270 45 22 0.75 1 0.5 0.001 0.001", 4000},
      {"4 3 280 44 25 0.8 1 0.5 0.001 0.001", 100000},
      {"4 0 264 45 23.2 0.8214 1 0.5 0.001 0.001", 100000},
      {"4 10 260 46 21 0.85 1 0.5 0.001 0.001", 4000},
  };
  int finished = 0;
  for (const ShipStart& start : starts) {
    SCOPED_TRACE(start.problem);
    QpSubproblem program = limitedShipSubproblem(start.problem, start.maxMatrices);
    QpSubproblem reference = limitedShipSubproblem(start.problem, start.maxMatrices);
    const int n = program.numVars;
    const int m = program.numCons;
    std::vector<double> xProgram(2 * (n + m) + 1, 0.0);
    std::vector<double> xReference(2 * (n + m) + 1, 0.0);
    const SearchReport a = program.branchingSearch(xProgram, n, m);
    const SearchReport b = referenceSearch(reference, xReference, n, m);
    EXPECT_EQ(b.status, a.status);
    EXPECT_EQ(b.matrixCount, a.matrixCount);
    EXPECT_EQ(b.generationCount, a.generationCount);
    EXPECT_EQ(xReference, xProgram);
    EXPECT_EQ(reference.phaseOneValue, program.phaseOneValue);
    if (a.status != SearchStatus::kGaveUp) ++finished;
  }
  // The table covers searches that finish as well as searches that give up.
  EXPECT_GT(finished, 0);
}

}  // namespace

namespace {

// Row A is x2 = 1; row B (0 = 1) can never be met, so the Phase-I value stays at −1. After the
// first pivot every generation has exactly one child, the same degenerate pivot again: the
// search walks a chain of ten thousand generations and gives up on the generation count.
QpSubproblem degenerateChain() { return kktSystem(1, 1, {{0, 1, 0, 0}, {0, 0, 0, 0}}, {1, 1}); }

TEST(SearchEquivalence, DegenerateChainGivesUpOnTheGenerationCount) {
  QpSubproblem program = degenerateChain();
  QpSubproblem reference = degenerateChain();
  std::vector<double> xProgram(5, 0.0);
  std::vector<double> xReference(5, 0.0);
  const SearchReport a = program.branchingSearch(xProgram, 1, 1);
  const SearchReport b = referenceSearch(reference, xReference, 1, 1);
  EXPECT_EQ(SearchStatus::kGaveUp, a.status);
  EXPECT_EQ(10001, a.generationCount);
  EXPECT_EQ(10001, a.matrixCount);
  EXPECT_EQ(b.matrixCount, a.matrixCount);
  EXPECT_EQ(b.generationCount, a.generationCount);
}

}  // namespace
