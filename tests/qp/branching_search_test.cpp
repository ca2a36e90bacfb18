#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "qp/branching_search.h"
#include "test_support.h"

namespace shipopt::detail {

namespace {

// No design variables, two constraints: tableau columns 1, 2 are u1, u2 and 3, 4 are s1, s2,
// so the complementary pairs are (1, 3) and (2, 4). Row A holds columns 1 and 2, row B 3 and 4.
// The first generation ties all four columns; the first grandchild, basic in 1 and 3, is
// feasible but not complementary; the next one, basic in 1 and 4, wins.
KktSystem tiedSystem() { return kktSystem({{1, 1, 0, 0}, {0, 0, 1, 1}}, {1, 1}); }

TEST(BranchingSearch, BreadthFirstAndTheFirstComplementaryChildWins) {
  KktSystem kkt = tiedSystem();
  std::vector<double> x(5, 0.0);
  const SearchReport report = branchingSearch(kkt, SearchLimits{}, {}, x, 0, 2);
  EXPECT_EQ(SearchStatus::kComplementary, report.status);
  // Four children in the first generation, then two of the first parent's.
  EXPECT_EQ(6, report.matrixCount);
  EXPECT_EQ(1, report.generationCount);
  EXPECT_EQ((std::vector<double>{0, 1, 0, 0, 1}), x);
}

TEST(BranchingSearch, LimitsAreTestedOnlyBetweenGenerations) {
  KktSystem kkt = tiedSystem();
  SearchLimits limits;
  limits.maxMatrices = 3;
  std::vector<double> x(5, 0.0);
  const SearchReport report = branchingSearch(kkt, limits, {}, x, 0, 2);
  EXPECT_EQ(SearchStatus::kGaveUp, report.status);
  EXPECT_EQ(4, report.matrixCount);
  EXPECT_EQ(1, report.generationCount);
}

TEST(BranchingSearch, GenerationLimitGivesUp) {
  KktSystem kkt = tiedSystem();
  SearchLimits limits;
  limits.maxGenerations = 0;
  std::vector<double> x(5, 0.0);
  EXPECT_EQ(SearchStatus::kGaveUp, branchingSearch(kkt, limits, {}, x, 0, 2).status);
}

TEST(BranchingSearch, NoPivotRowMeansNoChildAndAnUntouchedSolution) {
  // Phase-I row [−1, 1, 1, −1]: columns 1 and 2 tie, but neither has a positive entry.
  KktSystem kkt = kktSystem({{-1, -1}}, {1});
  std::vector<double> x = {0, 3, 4};
  const SearchReport report = branchingSearch(kkt, SearchLimits{}, {}, x, 1, 0);
  EXPECT_EQ(SearchStatus::kExhausted, report.status);
  EXPECT_EQ(0, report.matrixCount);
  EXPECT_EQ((std::vector<double>{0, 3, 4}), x);
}

TEST(BranchingSearch, ExhaustedSearchKeepsTheLastFeasibleReadOut) {
  // Columns u1, u2, s1, s2; row A is u1 = 1 and row B is s1 = 1. Every feasible grandchild
  // is basic in u1 and s1 with product 1, so all are dropped and the search runs out.
  KktSystem kkt = kktSystem({{1, 0, 0, 0}, {0, 0, 1, 0}}, {1, 1});
  std::vector<double> x(5, 9.0);
  const SearchReport report = branchingSearch(kkt, SearchLimits{}, {}, x, 0, 2);
  EXPECT_EQ(SearchStatus::kExhausted, report.status);
  EXPECT_EQ(4, report.matrixCount);
  EXPECT_EQ((std::vector<double>{0, 1, 0, 1, 0}), x);
}

}  // namespace

// The search's own kernel is reached with NaN only past the subproblem's guard, but must
// stay within its lists even then (the sanitizer build checks every access). The tied system
// above, with NaN put in:
//   - row A's right-hand side: the objective row's is then NaN; columns 1..4 tie at −1, but
//     only columns 3 and 4 have a ratio that is a number (row B), and both children have a
//     NaN artificial sum: two pivots, nothing feasible or kept;
//   - row A's first entry: the objective row starts with NaN, against which no entry is
//     smaller or equal, so no column enters;
//   - everything: the same, from the first column on.
TEST(BranchingSearch, NotANumberInTheTableauFindsNoChildAndStaysInBounds) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* name;
    std::vector<std::vector<double>> matrix;
    std::vector<double> rhs;
    int pivots;
  } cases[] = {
      {"right-hand side", {{1, 1, 0, 0}, {0, 0, 1, 1}}, {nan, 1}, 2},
      {"first entry", {{nan, 1, 0, 0}, {0, 0, 1, 1}}, {1, 1}, 0},
      {"everything", {{nan, nan, nan, nan}, {nan, nan, nan, nan}}, {nan, nan}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KktSystem kkt = kktSystem(c.matrix, c.rhs);
    std::vector<double> x(5, 0.0);
    const SearchReport report = branchingSearch(kkt, SearchLimits{}, {}, x, 0, 2);
    EXPECT_EQ(SearchStatus::kExhausted, report.status);
    EXPECT_EQ(c.pivots, report.matrixCount);
    EXPECT_EQ(std::vector<double>(5, 0.0), x);
  }
}

}  // namespace shipopt::detail
