/*
 * Checks, on systems small enough to work by hand, how build lays a subproblem out as equality
 * rows, how buildPhaseOne makes the starting tableau from them, and how a final tableau is read
 * back. buildPhaseOne needs build first and changes the system in place. The last two tests set
 * their value or tableau directly.
 */
#include "qp/kkt_system.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "test_support.h"

namespace shipopt::detail {

namespace {

TEST(KktSystem, OfTheOneByOneExample) {
  KktSystem kkt;
  kkt.build(oneByOneSubproblem().data);
  EXPECT_EQ(2, kkt.rows);
  EXPECT_EQ(4, kkt.cols);
  EXPECT_EQ((std::vector<std::vector<double>>{{1, -1, 0.5, 0}, {0.5, -0.5, 0, 1}}), kkt.matrix);
  EXPECT_EQ((std::vector<double>{-2, 3}), kkt.rhs);
}

TEST(KktSystem, BlocksForTwoVariablesAndTwoConstraints) {
  // conGrad[i][j] = ∂g_j/∂x_i
  QpSubproblem qp = identitySubproblem({{1, 2}, {3, 4}}, {5, 6}, {7, 8});
  // Only one of the two off-diagonal entries is set, so a transposed Hessian would put 0.25 in the
  // second row and fail.
  qp.data.hessian[0][1] = 0.25;
  KktSystem kkt;
  kkt.build(qp.data);
  const std::vector<std::vector<double>> expected = {
      // d+        d−           u       s
      {1, 0.25, -1, -0.25, 1, 2, 0, 0},
      {0, 1, -0, -1, 3, 4, 0, 0},
      {1, 3, -1, -3, 0, 0, 1, 0},
      {2, 4, -2, -4, 0, 0, 0, 1},
  };
  EXPECT_EQ(expected, kkt.matrix);
  EXPECT_EQ((std::vector<double>{5, 6, 7, 8}), kkt.rhs);
}

TEST(KktSystem, WithoutConstraintsIsTheStationarityBlock) {
  KktSystem kkt;
  kkt.build(identitySubproblem({}, {1.5, -2}, {}).data);
  EXPECT_EQ(2, kkt.rows);
  EXPECT_EQ(4, kkt.cols);
  EXPECT_EQ((std::vector<std::vector<double>>{{1, 0, -1, -0}, {0, 1, -0, -1}}), kkt.matrix);
}

TEST(KktSystem, PhaseOneTableauOfTheOneByOneExample) {
  KktSystem kkt;
  kkt.build(oneByOneSubproblem().data);
  Tableau tableau;
  kkt.buildPhaseOne(tableau);
  ASSERT_EQ(3, tableau.lastRow);
  ASSERT_EQ(5, tableau.lastCol);
  // Column 0 holds the right-hand sides. The last row is minus the sum of the rows above it: −(2 +
  // 3) = −5 in column 0, −(−1 + 0.5) = 0.5 in column 1.
  const std::vector<std::vector<double>> expected = {{0, 0, 0, 0, 0, 0},
                                                     {2, -1, 1, -0.5, 0, 1},
                                                     {3, 0.5, -0.5, 0, 1, 1},
                                                     {-5, 0.5, -0.5, 0.5, -1, -2}};
  EXPECT_EQ(expected, rowsOf(tableau));
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(k, tableau.basis[k]);
  // The row with right-hand side −2 is negated in the system itself, not just in the tableau.
  EXPECT_EQ((std::vector<double>{-1, 1, -0.5, 0}), kkt.matrix[0]);
  EXPECT_EQ((std::vector<double>{2, 3}), kkt.rhs);
}

TEST(KktSystem, PhaseOneNegatesOnlyNegativeRightHandSides) {
  KktSystem kkt;
  // −0.0 < 0 is false, so this row must stay as it is; negating it would turn its 1 into −1.
  kkt.build(identitySubproblem({{1, 1}}, {0}, {-0.0, 2}).data);
  const auto before = kkt.matrix;
  Tableau tableau;
  kkt.buildPhaseOne(tableau);
  EXPECT_EQ(before, kkt.matrix);
  EXPECT_TRUE(std::signbit(kkt.rhs[1]));
}

TEST(KktSystem, FeasibilityThresholdIsStrict) {
  struct Case {
    double value;
    int done;
  };
  const Case cases[] = {{0, 1}, {-0.0, 1}, {-0.19999, 1}, {0.1, 1}, {-0.2, 0}, {0.2, 0}, {3, 0}};
  KktSystem kkt;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    kkt.phaseOneValue = c.value;
    EXPECT_EQ(c.done, kkt.phaseOneDone());
  }
}

TEST(KktSystem, ReadSolutionTakesBasicRightHandSides) {
  Tableau tableau = tableauFrom({{0, 0, 0, 0, 0, 0},
                                 {2, 0, 1, 0, 0, 1},
                                 {4, 0, 0, 0, 1, 1},
                                 {7, 0, 0, 0, 0, 1},
                                 {0, 0, 0, 0, 0, -3}});
  tableau.basis[1] = 2;
  tableau.basis[2] = 4;
  tableau.basis[3] = 2;  // a later row naming the same column wins
  // The fives play a stale read-out: entries without a basic row must come back as 0.
  std::vector<double> x = {5, 5, 5, 5, 5};
  readSolution(tableau, x, 4);
  EXPECT_EQ((std::vector<double>{0, 0, 7, 0, 4}), x);
}

}  // namespace

}  // namespace shipopt::detail
