#include "qp/qp_subproblem.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "qp/branching_search.h"
#include "test_support.h"

namespace shipopt::detail {

namespace {

TEST(QpSubproblem, SolveSplitsTheOneByOneSolution) {
  QpSubproblem qp = oneByOneSubproblem();
  const SearchReport report = qp.solve();
  EXPECT_EQ(SearchStatus::kComplementary, report.status);
  EXPECT_EQ(2, report.matrixCount);
  EXPECT_EQ((std::vector<double>{-2}), qp.solution.searchDir);
  EXPECT_EQ((std::vector<double>{0}), qp.solution.multipliers);
  EXPECT_EQ((std::vector<double>{4}), qp.solution.slacks);
}

TEST(QpSubproblem, SolveWithoutConstraintsTakesTheFirstFeasibleChild) {
  QpSubproblem qp = identitySubproblem({}, {2}, {});
  EXPECT_EQ(SearchStatus::kComplementary, qp.solve().status);
  EXPECT_EQ((std::vector<double>{2}), qp.solution.searchDir);
}

TEST(QpSubproblem, SolveWithoutAReadOutGivesZeros) {
  // H = 0 and no constraints: the KKT row is [0, −0 | 1], the Phase-I row [−1, −0, −0, −1].
  // Columns 1 and 2 tie, but neither has a positive entry, so no child is ever made.
  QpSubproblem qp = identitySubproblem({}, {1}, {});
  qp.data.hessian[0][0] = 0.0;
  qp.solution.searchDir = {9};
  const SearchReport report = qp.solve();
  EXPECT_EQ(SearchStatus::kExhausted, report.status);
  EXPECT_EQ(0, report.matrixCount);
  EXPECT_EQ((std::vector<double>{0}), qp.solution.searchDir);
}

TEST(QpSubproblem, RefusesASubproblemBeyondTheTableauCapacity) {
  const int n = 4;
  const int m = 21;
  QpSubproblem qp = identitySubproblem(
      std::vector<std::vector<double>>(n, std::vector<double>(m, 1.0)),
      std::vector<double>(n, 1.0), std::vector<double>(m, 1.0));
  EXPECT_EQ(SearchStatus::kTooLarge, qp.solve().status);
}

TEST(QpSubproblem, DumpHoldsTheInitialTableau) {
  const std::string dir = temporaryDirectory();
  QpSubproblem qp = oneByOneSubproblem();
  const std::string path = dir + "/output.txt";
  qp.onInitialTableau = [&path](const Tableau& t) { return writeTableau(t, path); };
  qp.solve();
  // The KKT row 0 is negated, so its zero slack coefficient becomes −0.
  EXPECT_EQ(
      "  0.0000    0.0000    0.0000    0.0000    0.0000    0.0000  \n"
      "  2.0000   -1.0000    1.0000   -0.5000   -0.0000    1.0000  \n"
      "  3.0000    0.5000   -0.5000    0.0000    1.0000    1.0000  \n"
      " -5.0000    0.5000   -0.5000    0.5000   -1.0000   -2.0000  \n",
      readFile(path));
}

TEST(QpSubproblem, UnwritableDumpIsReportedAndTheSearchRunsOn) {
  QpSubproblem qp = oneByOneSubproblem();
  qp.onInitialTableau = [](const Tableau& t) {
    return writeTableau(t, "/nonexistent-directory/output.txt");
  };
  const SearchReport report = qp.solve();
  EXPECT_TRUE(report.dumpFailed);
  EXPECT_EQ(SearchStatus::kComplementary, report.status);
  EXPECT_EQ((std::vector<double>{-2}), qp.solution.searchDir);
}

}  // namespace

// A design outside the model's range makes the subproblem's data NaN. The branching search
// is not started on them (it would only find no child and return a zero direction as if that
// were a solution), but their tableau is dumped, so that the dump is the failed subproblem's
// and shows the values that are not finite rather than an earlier pass's tableau.
TEST(QpSubproblem, NonFiniteDataAreRefusedBeforeTheSearch) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* name;
    std::vector<std::vector<double>> conGrad;
    std::vector<double> negObjGrad;
    std::vector<double> conRhs;
  } cases[] = {
      {"NaN objective gradient", {{0.5}}, {nan}, {0.5}},
      {"infinite constraint gradient", {{inf}}, {2}, {0.5}},
      {"NaN right-hand side", {{0.5}}, {2}, {nan}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QpSubproblem qp = identitySubproblem(c.conGrad, c.negObjGrad, c.conRhs);
    EXPECT_FALSE(qp.data.hasFiniteData());
    const std::string path = temporaryDirectory() + "/output.txt";
    int tableaux = 0;
    qp.onInitialTableau = [&tableaux, &path](const Tableau& t) {
      ++tableaux;
      return writeTableau(t, path);
    };
    EXPECT_EQ(SearchStatus::kNonFinite, qp.solve().status);
    EXPECT_EQ(1, tableaux);
    const std::string dump = readFile(path);
    EXPECT_TRUE(dump.find("nan") != std::string::npos || dump.find("inf") != std::string::npos)
        << dump;
  }
  QpSubproblem nanHessian = identitySubproblem({{0.5}}, {2}, {0.5});
  nanHessian.data.hessian[0][0] = nan;
  EXPECT_FALSE(nanHessian.data.hasFiniteData());
  EXPECT_TRUE(identitySubproblem({{0.5}}, {2}, {0.5}).data.hasFiniteData());
}

}  // namespace shipopt::detail
