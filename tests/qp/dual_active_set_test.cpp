#include "qp/dual_active_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "optimizer/optimizer.h"
#include "qp/qp_subproblem.h"
#include "test_support.h"

namespace {

constexpr double kExactTol = 1e-12;  // hand-solved cases: a few roundings at most

struct HandCase {
  std::string name;
  std::vector<double> g;
  std::vector<std::vector<double>> a;  // a[i][j]
  std::vector<double> b;
  DualActiveSet::Status status;
  std::vector<double> d;
  std::vector<double> u;
};

TEST(DualActiveSet, SmallSubproblemsSolvedByHand) {
  const HandCase cases[] = {
      // d = −g already satisfies d1 ≤ 5.
      {"all inactive", {1, -2}, {{1}, {0}}, {5}, DualActiveSet::Status::kOptimal, {-1, 2}, {0}},
      // min −2d + ½d² s.t. 0.5d ≤ 0.5: d = 1, and 1 = 2 − 0.5u gives u = 2.
      {"one active", {-2}, {{0.5}}, {0.5}, DualActiveSet::Status::kOptimal, {1}, {2}},
      // d1 ≤ 1 and −d1 ≤ −1 hold d1 = 1; only one of the pair may carry the multiplier 1.
      {"opposite pair",
       {-2, 0},
       {{1, -1}, {0, 0}},
       {1, -1},
       DualActiveSet::Status::kOptimal,
       {1, 0},
       {1, 0}},
      // The same constraint twice: one copy active with u = 1, the other inactive with u = 0.
      {"repeated constraint",
       {-2, 0},
       {{1, 1}, {0, 0}},
       {1, 1},
       DualActiveSet::Status::kOptimal,
       {1, 0},
       {1, 0}},
      // Two active constraints at a corner: d = (1, 1), u from (1,1) = (3,2) − u.
      {"corner",
       {-3, -2},
       {{1, 0}, {0, 1}},
       {1, 1},
       DualActiveSet::Status::kOptimal,
       {1, 1},
       {2, 1}},
      {"d1 ≤ −1 and d1 ≥ 1", {0}, {{1, -1}}, {-1, -1}, DualActiveSet::Status::kInfeasible, {}, {}},
      {"0 ≤ −1", {0, 0}, {{0}, {0}}, {-1}, DualActiveSet::Status::kInfeasible, {}, {}},
  };
  for (const HandCase& c : cases) {
    SCOPED_TRACE(c.name);
    DualActiveSet method(c.g, c.a, c.b);
    ASSERT_EQ(c.status, method.solve());
    if (c.status != DualActiveSet::Status::kOptimal) continue;
    for (std::size_t i = 0; i < c.d.size(); ++i) EXPECT_NEAR(c.d[i], method.direction()[i], kExactTol);
    const std::vector<double> u = method.multipliers();
    const std::vector<double> s = method.slacks();
    double sum = 0;
    double expectedSum = 0;
    for (std::size_t j = 0; j < c.u.size(); ++j) {
      sum += u[j];
      expectedSum += c.u[j];
      EXPECT_GE(u[j], 0.0);
      EXPECT_EQ(0.0, u[j] * s[j]);  // complementarity, exactly
    }
    EXPECT_NEAR(expectedSum, sum, kExactTol);
    if (c.name != "opposite pair" && c.name != "repeated constraint") {
      for (std::size_t j = 0; j < c.u.size(); ++j) EXPECT_NEAR(c.u[j], u[j], kExactTol);
    }
  }
}

// The subproblem of the first pass at the reference ship, solved exactly.
TEST(DualActiveSet, ShipSubproblemMeetsTheKktConditions) {
  QpSubproblem qp = shipSubproblem("4 14 264 45 23.2 0.8214 1 0.5 0.001 0.001");
  const SearchReport report = qp.solveExact();
  ASSERT_EQ(SearchStatus::kComplementary, report.status);
  const int n = qp.numVars;
  const int m = qp.numCons;

  // Scale of the data, for relative residuals.
  double scale = 1.0;
  for (int i = 0; i < n; ++i) {
    scale = std::max(scale, std::fabs(qp.negObjGrad[i]));
    for (int j = 0; j < m; ++j) scale = std::max(scale, std::fabs(qp.conGrad[i][j]));
  }
  for (int j = 0; j < m; ++j) scale = std::max(scale, std::fabs(qp.conRhs[j]));
  double multiplierSum = 0;
  for (int j = 0; j < m; ++j) multiplierSum += qp.multipliers[j];
  const double kKktRelTol = 1e-9;

  // Stationarity: d − (−∇f) + A u = 0.
  for (int i = 0; i < n; ++i) {
    double r = qp.searchDir[i] - qp.negObjGrad[i];
    for (int j = 0; j < m; ++j) r += qp.conGrad[i][j] * qp.multipliers[j];
    EXPECT_LE(std::fabs(r), kKktRelTol * scale * (1 + multiplierSum)) << "row " << i;
  }
  // Feasibility, sign and exact complementarity.
  for (int j = 0; j < m; ++j) {
    double lhs = 0;
    for (int i = 0; i < n; ++i) lhs += qp.conGrad[i][j] * qp.searchDir[i];
    EXPECT_LE(lhs - qp.conRhs[j], kKktRelTol * scale) << "constraint " << j;
    EXPECT_GE(qp.multipliers[j], 0.0);
    EXPECT_EQ(0.0, qp.multipliers[j] * qp.slacks[j]);
    EXPECT_NEAR(qp.conRhs[j] - lhs, qp.slacks[j], kKktRelTol * scale);
  }
  // The true solution is far from the point that the 0.2 Phase-I test accepts.
  EXPECT_NEAR(2.05, qp.searchDir[0], 0.01);
  EXPECT_NEAR(0.0, qp.searchDir[1], 1e-6);
  EXPECT_NEAR(1.34, qp.searchDir[2], 0.01);
  EXPECT_NEAR(0.024, qp.searchDir[3], 0.001);
  EXPECT_NEAR(1878, multiplierSum, 5);
}

}  // namespace
