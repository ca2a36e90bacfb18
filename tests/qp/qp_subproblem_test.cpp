#include "qp/qp_subproblem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "test_support.h"

namespace shipopt::detail {

namespace {

TEST(QpSubproblem, KktSystemOfTheOneByOneExample) {
  QpSubproblem qp = oneByOneSubproblem();
  qp.buildKkt();
  EXPECT_EQ(2, qp.kktRows);
  EXPECT_EQ(4, qp.kktCols);
  EXPECT_EQ((std::vector<std::vector<double>>{{1, -1, 0.5, 0}, {0.5, -0.5, 0, 1}}),
            qp.kktMatrix);
  EXPECT_EQ((std::vector<double>{-2, 3}), qp.kktRhs);
}

TEST(QpSubproblem, KktBlocksForTwoVariablesAndTwoConstraints) {
  // conGrad[i][j] = ∂g_j/∂x_i
  QpSubproblem qp = identitySubproblem({{1, 2}, {3, 4}}, {5, 6}, {7, 8});
  qp.hessian[0][1] = 0.25;
  qp.buildKkt();
  const std::vector<std::vector<double>> expected = {
      // d+        d−           u       s
      {1, 0.25, -1, -0.25, 1, 2, 0, 0},
      {0, 1, -0, -1, 3, 4, 0, 0},
      {1, 3, -1, -3, 0, 0, 1, 0},
      {2, 4, -2, -4, 0, 0, 0, 1},
  };
  EXPECT_EQ(expected, qp.kktMatrix);
  EXPECT_EQ((std::vector<double>{5, 6, 7, 8}), qp.kktRhs);
}

TEST(QpSubproblem, KktWithoutConstraintsIsTheStationarityBlock) {
  QpSubproblem qp = identitySubproblem({}, {1.5, -2}, {});
  qp.buildKkt();
  EXPECT_EQ(2, qp.kktRows);
  EXPECT_EQ(4, qp.kktCols);
  EXPECT_EQ((std::vector<std::vector<double>>{{1, 0, -1, -0}, {0, 1, -0, -1}}), qp.kktMatrix);
}

TEST(QpSubproblem, PhaseOneTableauOfTheOneByOneExample) {
  QpSubproblem qp = oneByOneSubproblem();
  qp.buildKkt();
  Tableau tableau;
  qp.buildPhaseOne(tableau);
  ASSERT_EQ(3, tableau.lastRow);
  ASSERT_EQ(5, tableau.lastCol);
  const std::vector<std::vector<double>> expected = {{0, 0, 0, 0, 0, 0},
                                                     {2, -1, 1, -0.5, 0, 1},
                                                     {3, 0.5, -0.5, 0, 1, 1},
                                                     {-5, 0.5, -0.5, 0.5, -1, -2}};
  EXPECT_EQ(expected, rowsOf(tableau));
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(k, tableau.basis[k]);
  EXPECT_EQ((std::vector<double>{-1, 1, -0.5, 0}), qp.kktMatrix[0]);
  EXPECT_EQ((std::vector<double>{2, 3}), qp.kktRhs);
}

TEST(QpSubproblem, PhaseOneNegatesOnlyNegativeRightHandSides) {
  QpSubproblem qp = identitySubproblem({{1, 1}}, {0}, {-0.0, 2});
  qp.buildKkt();
  const auto before = qp.kktMatrix;
  Tableau tableau;
  qp.buildPhaseOne(tableau);
  EXPECT_EQ(before, qp.kktMatrix);
  EXPECT_TRUE(std::signbit(qp.kktRhs[1]));
}

TEST(QpSubproblem, SolveSplitsTheOneByOneSolution) {
  QpSubproblem qp = oneByOneSubproblem();
  qp.buildKkt();
  const SearchReport report = qp.solve();
  EXPECT_EQ(SearchStatus::kComplementary, report.status);
  EXPECT_EQ(2, report.matrixCount);
  EXPECT_EQ((std::vector<double>{-2}), qp.searchDir);
  EXPECT_EQ((std::vector<double>{0}), qp.multipliers);
  EXPECT_EQ((std::vector<double>{4}), qp.slacks);
}

TEST(QpSubproblem, SolveWithoutConstraintsTakesTheFirstFeasibleChild) {
  QpSubproblem qp = identitySubproblem({}, {2}, {});
  qp.buildKkt();
  EXPECT_EQ(SearchStatus::kComplementary, qp.solve().status);
  EXPECT_EQ((std::vector<double>{2}), qp.searchDir);
}

TEST(QpSubproblem, SolveWithoutAReadOutGivesZeros) {
  // Phase-I row [−1, 1, 2, −1]: column 1 alone is smallest and not negative, so nothing
  // enters and no child is ever made.
  QpSubproblem qp = identitySubproblem({{3}}, {-7}, {5});
  qp.kktRows = 1;
  qp.kktCols = 2;
  qp.kktMatrix = {{-1, -2}};
  qp.kktRhs = {1};
  qp.numCons = 0;
  qp.searchDir = {9};
  const SearchReport report = qp.solve();
  EXPECT_EQ(SearchStatus::kExhausted, report.status);
  EXPECT_EQ(0, report.matrixCount);
  EXPECT_EQ((std::vector<double>{0}), qp.searchDir);
}

TEST(QpSubproblem, RefusesASubproblemBeyondTheTableauCapacity) {
  const int n = 4;
  const int m = 21;
  QpSubproblem qp = identitySubproblem(
      std::vector<std::vector<double>>(n, std::vector<double>(m, 1.0)),
      std::vector<double>(n, 1.0), std::vector<double>(m, 1.0));
  qp.buildKkt();
  EXPECT_EQ(SearchStatus::kTooLarge, qp.solve().status);
}

TEST(QpSubproblem, FeasibilityThresholdIsStrict) {
  struct Case {
    double value;
    int done;
  };
  const Case cases[] = {{0, 1}, {-0.0, 1}, {-0.19999, 1}, {0.1, 1}, {-0.2, 0}, {0.2, 0}, {3, 0}};
  QpSubproblem qp;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    qp.phaseOneValue = c.value;
    EXPECT_EQ(c.done, qp.phaseOneDone());
  }
}

TEST(QpSubproblem, ReadSolutionTakesBasicRightHandSides) {
  Tableau tableau = tableauFrom({{0, 0, 0, 0, 0, 0},
                                 {2, 0, 1, 0, 0, 1},
                                 {4, 0, 0, 0, 1, 1},
                                 {7, 0, 0, 0, 0, 1},
                                 {0, 0, 0, 0, 0, -3}});
  tableau.basis[1] = 2;
  tableau.basis[2] = 4;
  tableau.basis[3] = 2;  // a later row naming the same column wins
  std::vector<double> x = {5, 5, 5, 5, 5};
  QpSubproblem qp;
  readSolution(qp, tableau, x, 4);
  EXPECT_EQ((std::vector<double>{0, 0, 7, 0, 4}), x);
}

TEST(QpSubproblem, DumpHoldsTheInitialTableau) {
  const std::string dir = temporaryDirectory();
  QpSubproblem qp = oneByOneSubproblem();
  const std::string path = dir + "/output.txt";
  qp.onInitialTableau = [&path](const Tableau& t) { return writeTableau(t, path); };
  qp.buildKkt();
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
  qp.buildKkt();
  const SearchReport report = qp.solve();
  EXPECT_TRUE(report.dumpFailed);
  EXPECT_EQ(SearchStatus::kComplementary, report.status);
  EXPECT_EQ((std::vector<double>{-2}), qp.searchDir);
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
    EXPECT_FALSE(qp.hasFiniteData());
    const std::string path = temporaryDirectory() + "/output.txt";
    qp.buildKkt();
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
  nanHessian.hessian[0][0] = nan;
  EXPECT_FALSE(nanHessian.hasFiniteData());
  EXPECT_TRUE(identitySubproblem({{0.5}}, {2}, {0.5}).hasFiniteData());
}

}  // namespace shipopt::detail
