#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "descent/optimizer.h"
#include "qp/branching_search.h"
#include "qp/qp_subproblem.h"
#include "reference_search.h"
#include "test_support.h"

namespace shipopt::detail {

namespace {

// The program's search expands each distinct tableau of a generation once, replays its
// children wherever the tableau repeats, holds distinct tableaux whole within a memory budget
// and rebuilds the others from pivot records; the reference keeps every tableau whole. On real
// subproblems of the ship problem both must end alike: status, counts, the last Phase-I value
// and every bit of the solution, whatever memory the search is given.
struct ShipStart {
  std::string problem;
  int maxMatrices;
};

struct SearchMemory {
  std::string name;
  std::size_t heldTableauBytes;
  std::size_t maxRememberedChildren;
};

// A ship tableau has 20 rows of 38 values; tableaux of a generation share the rows a pivot
// leaves alone, and a set holds one more only while one of 20 new rows (some 7 kB) would fit.
// So the middle setting holds a few tableaux a generation and remembers few children:
// most tableaux are rebuilt from records, the children of a rebuilt tableau have their rows
// looked up by their bits, and tableaux repeated past the cap are expanded again.
const SearchMemory kMemories[] = {
    {"every distinct tableau held", kHeldTableauBytes, kMaxRememberedChildren},
    {"a few held, sixteen children remembered", 20000, 16},
    {"nothing held or remembered", 0, 0},
};

// A search ready to run: a subproblem's KKT system, its sizes and the search's limits.
struct PreparedSearch {
  KktSystem kkt;
  int n = 0;
  int m = 0;
  SearchLimits limits;
};

PreparedSearch withMemory(PreparedSearch search, const SearchMemory& memory) {
  search.limits.heldTableauBytes = memory.heldTableauBytes;
  search.limits.maxRememberedChildren = memory.maxRememberedChildren;
  return search;
}

PreparedSearch limitedShipSearch(const std::string& problem, int maxMatrices) {
  const QpSubproblem qp = shipSubproblem(problem);
  PreparedSearch search;
  search.kkt.build(qp.data);
  search.n = qp.data.numVars;
  search.m = qp.data.numCons;
  search.limits = qp.limits;
  search.limits.maxMatrices = maxMatrices;
  return search;
}

// How a search ended: its report, its solution and its last Phase-I value.
struct Ending {
  SearchReport report;
  std::vector<double> x;
  double phaseOneValue;
};

Ending programEnding(PreparedSearch search) {
  std::vector<double> x(2 * (search.n + search.m) + 1, 0.0);
  const SearchReport report =
      branchingSearch(search.kkt, search.limits, {}, x, search.n, search.m);
  return Ending{report, x, search.kkt.phaseOneValue};
}

void expectSameEnding(const Ending& expected, const Ending& actual) {
  EXPECT_EQ(expected.report.status, actual.report.status);
  EXPECT_EQ(expected.report.matrixCount, actual.report.matrixCount);
  EXPECT_EQ(expected.report.generationCount, actual.report.generationCount);
  // Bits, not values, so that a −0 in place of a +0 is caught too.
  ASSERT_EQ(expected.x.size(), actual.x.size());
  EXPECT_EQ(0, std::memcmp(expected.x.data(), actual.x.data(), actual.x.size() * sizeof(double)));
  EXPECT_EQ(expected.x, actual.x);
  EXPECT_EQ(expected.phaseOneValue, actual.phaseOneValue);
}

// The reference search's ending, and the program's under each memory setting.
void expectSameSearch(const PreparedSearch& prepared, SearchStatus expected) {
  const int n = prepared.n;
  const int m = prepared.m;
  KktSystem reference = prepared.kkt;
  std::vector<double> xReference(2 * (n + m) + 1, 0.0);
  const SearchReport b = referenceSearch(reference, prepared.limits, xReference, n, m);
  EXPECT_EQ(expected, b.status);
  const Ending referenceEnding{b, xReference, reference.phaseOneValue};
  for (const SearchMemory& memory : kMemories) {
    SCOPED_TRACE(memory.name);
    expectSameEnding(referenceEnding, programEnding(withMemory(prepared, memory)));
  }
}

TEST(SearchEquivalence, ProgramSearchMatchesTheWholeTableauSearch) {
  // Statuses as the reference search ends them (checked for each start); the heavy starts
  // have generations of thousands of members with 10 to 50 times fewer distinct tableaux.
  const struct {
    ShipStart start;
    SearchStatus status;
  } cases[] = {
      {{"4 14 264 45 23.2 0.8214 1 0.5 0.001 0.001", 4000}, SearchStatus::kGaveUp},
      {{"4 14 250 45 20 0.5 1 0.5 0.001 0.001", 4000}, SearchStatus::kGaveUp},
      {{"4 14 274 45 24 0.7 1 0.5 0.001 0.001", 4000}, SearchStatus::kGaveUp},
      {{"4 14 284 45 26 0.9 1 0.5 0.001 0.001", 4000}, SearchStatus::kGaveUp},
      {{"4 6 264 45 23.2 0.8214 1 0.5 0.001 0.001", 100000}, SearchStatus::kComplementary},
      {{"4 6 250 45 20 0.5 1 0.5 0.001 0.001", 100000}, SearchStatus::kComplementary},
      {{"4 8 270 45 22 0.75 1 0.5 0.001 0.001", 4000}, SearchStatus::kComplementary},
      {{"4 3 280 44 25 0.8 1 0.5 0.001 0.001", 100000}, SearchStatus::kComplementary},
      {{"4 0 264 45 23.2 0.8214 1 0.5 0.001 0.001", 100000}, SearchStatus::kComplementary},
      {{"4 10 260 46 21 0.85 1 0.5 0.001 0.001", 4000}, SearchStatus::kExhausted},
      // 7002 pivots over 16 generations to a complementary child.
      {{"4 12 230 40 20 0.7 1 0.5 0.001 0.001", 100000}, SearchStatus::kComplementary},
      // Runs out of tableaux after 9881 pivots over 22 generations, feasible children on
      // the way: the solution is the last feasible read-out.
      {{"4 13 2e+02 47.451 19.3 0.593 0.0223 0.09747 7.09e-07 1000", 100000},
       SearchStatus::kExhausted},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start.problem);
    const PreparedSearch prepared = limitedShipSearch(c.start.problem, c.start.maxMatrices);
    expectSameSearch(prepared, c.status);
  }
}

TEST(SearchEquivalence, RememberedPivotedRowsChangeNoSearch) {
  // Children made from rows remembered by their pivot, from a table that fills up at once,
  // and from rows always computed: the same search, bit for bit. The program's search itself
  // is held to the reference above.
  const ShipStart starts[] = {
      {"4 14 274 45 24 0.7 1 0.5 0.001 0.001", 20000},
      {"4 12 230 40 20 0.7 1 0.5 0.001 0.001", 100000},
      {"4 13 2e+02 47.451 19.3 0.593 0.0223 0.09747 7.09e-07 1000", 100000},
  };
  for (const ShipStart& start : starts) {
    SCOPED_TRACE(start.problem);
    const PreparedSearch prepared = limitedShipSearch(start.problem, start.maxMatrices);
    const Ending remembering = programEnding(prepared);
    for (std::size_t cap : {std::size_t{0}, std::size_t{3}}) {
      SCOPED_TRACE("at most " + std::to_string(cap) + " rows remembered");
      PreparedSearch computing = prepared;
      computing.limits.maxPivotedRows = cap;
      expectSameEnding(remembering, programEnding(computing));
    }
  }
}

}  // namespace

namespace {

// Row A is x2 = 1; row B (0 = 1) can never be met, so the Phase-I value stays at −1. After the
// first pivot every generation has exactly one child, the same degenerate pivot again: the
// search walks a chain of ten thousand generations and gives up on the generation count.
PreparedSearch degenerateChain() {
  return {kktSystem({{0, 1, 0, 0}, {0, 0, 0, 0}}, {1, 1}), 1, 1, SearchLimits{}};
}

TEST(SearchEquivalence, DegenerateChainGivesUpOnTheGenerationCount) {
  // Held whole, each generation is one tableau; held nowhere, each is rebuilt through the
  // records of a chain ten thousand deep.
  for (const SearchMemory& memory : kMemories) {
    SCOPED_TRACE(memory.name);
    PreparedSearch program = withMemory(degenerateChain(), memory);
    std::vector<double> x(5, 0.0);
    const SearchReport a = branchingSearch(program.kkt, program.limits, {}, x, 1, 1);
    EXPECT_EQ(SearchStatus::kGaveUp, a.status);
    EXPECT_EQ(10001, a.generationCount);
    EXPECT_EQ(10001, a.matrixCount);
    // Never feasible: the Phase-I value stays at −1 and the solution untouched.
    EXPECT_EQ(-1.0, program.kkt.phaseOneValue);
    EXPECT_EQ((std::vector<double>(5, 0.0)), x);
  }
  PreparedSearch reference = degenerateChain();
  std::vector<double> xReference(5, 0.0);
  const SearchReport b = referenceSearch(reference.kkt, reference.limits, xReference, 1, 1);
  EXPECT_EQ(10001, b.matrixCount);
  EXPECT_EQ(10001, b.generationCount);
}

}  // namespace

namespace {

// Columns u1, u2, s1, s2; row A is s1 = 1, row B is u1 = 3. Columns u1 and s1 tie for entry,
// so the first generation holds both orders of the two pivots. Each order ends in the same
// feasible child, basic in s1 (row A) and u1 (row B): x = (u1, u2, s1, s2) = (3, 0, 1, 0),
// not complementary, so both are dropped and the search runs out after four pivots. The
// read-out is taken from the second parent's child, which the search meets last.
TEST(SearchEquivalence, ExhaustedSearchReadsOutItsLastFeasibleChild) {
  for (const SearchMemory& memory : kMemories) {
    SCOPED_TRACE(memory.name);
    PreparedSearch program = withMemory(
        {kktSystem({{0, 0, 1, 0}, {1, 0, 0, 0}}, {1, 3}), 0, 2, SearchLimits{}}, memory);
    std::vector<double> x(5, 9.0);
    const SearchReport report = branchingSearch(program.kkt, program.limits, {}, x, 0, 2);
    EXPECT_EQ(SearchStatus::kExhausted, report.status);
    EXPECT_EQ(4, report.matrixCount);
    EXPECT_EQ(2, report.generationCount);
    EXPECT_EQ((std::vector<double>{0, 3, 0, 1, 0}), x);
    EXPECT_EQ(0.0, program.kkt.phaseOneValue);
  }
}

}  // namespace

}  // namespace shipopt::detail
