#include "qp/dual_active_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "descent/optimizer.h"
#include "qp/qp_subproblem.h"
#include "test_support.h"

namespace shipopt::detail {

namespace {

constexpr double kExactTol = 1e-12;  // hand-solved cases: a few roundings at most
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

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
    for (std::size_t i = 0; i < c.d.size(); ++i)
      EXPECT_NEAR(c.d[i], method.direction()[i], kExactTol);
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

// The active set as the method ends with it, which the polish of a converged design takes:
// the repeated constraint's copies both hold with equality (slack 0), but one only is in the
// set, whose normals stay independent; the corner's two both are; d = −g binds none.
TEST(DualActiveSet, NamesItsActiveSetWhereTheSlacksCannot) {
  const struct {
    const char* name;
    std::vector<double> g;
    std::vector<std::vector<double>> a;
    std::vector<double> b;
    int activeCount;
    std::vector<double> slacks;
  } cases[] = {
      {"all inactive", {1, -2}, {{1}, {0}}, {5}, 0, {6}},
      {"repeated constraint", {-2, 0}, {{1, 1}, {0, 0}}, {1, 1}, 1, {0, 0}},
      {"corner", {-3, -2}, {{1, 0}, {0, 1}}, {1, 1}, 2, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DualActiveSet method(c.g, c.a, c.b);
    ASSERT_EQ(DualActiveSet::Status::kOptimal, method.solve());
    std::vector<int> active;
    method.activeSet(active);
    ASSERT_EQ(c.b.size(), active.size());
    EXPECT_EQ(c.activeCount, std::count(active.begin(), active.end(), 1));
    const std::vector<double> s = method.slacks();
    const std::vector<double> u = method.multipliers();
    for (std::size_t j = 0; j < c.b.size(); ++j) {
      EXPECT_NEAR(c.slacks[j], s[j], kExactTol);
      if (active[j] == 0) {
        EXPECT_EQ(0.0, u[j]);
      }
    }
  }
}

// The subproblem of the first pass at the reference ship, solved exactly.
TEST(DualActiveSet, ShipSubproblemMeetsTheKktConditions) {
  QpSubproblem qp = shipSubproblem("4 14 264 45 23.2 0.8214 1 0.5 0.001 0.001");
  const SearchReport report = qp.solveExact();
  ASSERT_EQ(SearchStatus::kComplementary, report.status);
  const int n = qp.data.numVars;
  const int m = qp.data.numCons;

  // Scale of the data, for relative residuals.
  double scale = 1.0;
  for (int i = 0; i < n; ++i) {
    scale = std::max(scale, std::fabs(qp.data.negObjGrad[i]));
    for (int j = 0; j < m; ++j) scale = std::max(scale, std::fabs(qp.data.conGrad[i][j]));
  }
  for (int j = 0; j < m; ++j) scale = std::max(scale, std::fabs(qp.data.conRhs[j]));
  double multiplierSum = 0;
  for (int j = 0; j < m; ++j) multiplierSum += qp.solution.multipliers[j];
  const double kKktRelTol = 1e-9;

  // Stationarity: d − (−∇f) + A u = 0.
  for (int i = 0; i < n; ++i) {
    double r = qp.solution.searchDir[i] - qp.data.negObjGrad[i];
    for (int j = 0; j < m; ++j) r += qp.data.conGrad[i][j] * qp.solution.multipliers[j];
    EXPECT_LE(std::fabs(r), kKktRelTol * scale * (1 + multiplierSum)) << "row " << i;
  }
  // Feasibility, sign and exact complementarity.
  for (int j = 0; j < m; ++j) {
    double lhs = 0;
    for (int i = 0; i < n; ++i) lhs += qp.data.conGrad[i][j] * qp.solution.searchDir[i];
    EXPECT_LE(lhs - qp.data.conRhs[j], kKktRelTol * scale) << "constraint " << j;
    EXPECT_GE(qp.solution.multipliers[j], 0.0);
    EXPECT_EQ(0.0, qp.solution.multipliers[j] * qp.solution.slacks[j]);
    EXPECT_NEAR(qp.data.conRhs[j] - lhs, qp.solution.slacks[j], kKktRelTol * scale);
  }
  // The true solution is far from the point that the 0.2 Phase-I test accepts.
  EXPECT_NEAR(2.05, qp.solution.searchDir[0], 0.01);
  EXPECT_NEAR(0.0, qp.solution.searchDir[1], 1e-6);
  EXPECT_NEAR(1.34, qp.solution.searchDir[2], 0.01);
  EXPECT_NEAR(0.024, qp.solution.searchDir[3], 0.001);
  EXPECT_NEAR(1878, multiplierSum, 5);
}

// A problem of tests/fixtures/general-qp/qps.txt, solved there outside the project.
struct OutsideCase {
  std::string name;
  bool uniqueMultipliers = true;
  std::vector<std::vector<double>> h;
  std::vector<double> g;
  std::vector<std::vector<double>> a;  // a[i][j]
  std::vector<double> b;
  std::vector<double> d;
  std::vector<double> u;
};

std::vector<OutsideCase> outsideCases() {
  std::ifstream in(std::string(SHIPOPT_FIXTURES) + "/general-qp/qps.txt");
  std::vector<OutsideCase> cases;
  OutsideCase c;
  int n = 0;
  int m = 0;
  int unique = 0;
  const auto read = [&in](std::vector<double>& values, int count) {
    values.assign(static_cast<std::size_t>(count), 0.0);
    for (double& v : values) in >> v;
  };
  while (in >> c.name >> n >> m >> unique) {
    c.uniqueMultipliers = unique != 0;
    c.h.assign(n, {});
    for (auto& row : c.h) read(row, n);
    read(c.g, n);
    c.a.assign(n, {});
    for (auto& row : c.a) read(row, m);
    read(c.b, m);
    read(c.d, n);
    read(c.u, m);
    cases.push_back(c);
  }
  return cases;
}

TEST(DualActiveSet, GeneralHessianAgreesWithAnOutsideSolver) {
  // The outside numbers come from dense KKT solves, conditioned up to 1e5.
  const double kOutsideTol = 1e-9;
  const std::vector<OutsideCase> cases = outsideCases();
  ASSERT_FALSE(cases.empty());
  for (const OutsideCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int n = static_cast<int>(c.g.size());
    const int m = static_cast<int>(c.b.size());
    DualActiveSet method(c.h, c.g, c.a, c.b);
    ASSERT_EQ(DualActiveSet::Status::kOptimal, method.solve());
    const std::vector<double> d = method.direction();
    const std::vector<double> u = method.multipliers();
    const std::vector<double> s = method.slacks();
    for (int i = 0; i < n; ++i) EXPECT_NEAR(c.d[i], d[i], kOutsideTol * (1 + std::fabs(c.d[i])));
    if (c.uniqueMultipliers) {
      for (int j = 0; j < m; ++j) EXPECT_NEAR(c.u[j], u[j], kOutsideTol * (1 + std::fabs(c.u[j])));
    }
    // KKT conditions on the method's own numbers: H d + g + A u = 0, feasibility, signs and
    // exact complementarity.
    for (int i = 0; i < n; ++i) {
      double r = c.g[i];
      for (int k = 0; k < n; ++k) r += c.h[i][k] * d[k];
      for (int j = 0; j < m; ++j) r += c.a[i][j] * u[j];
      EXPECT_NEAR(0.0, r, kOutsideTol) << "stationarity row " << i;
    }
    for (int j = 0; j < m; ++j) {
      double lhs = 0;
      for (int i = 0; i < n; ++i) lhs += c.a[i][j] * d[i];
      EXPECT_LE(lhs - c.b[j], kOutsideTol) << "constraint " << j;
      EXPECT_GE(u[j], 0.0);
      EXPECT_EQ(0.0, u[j] * s[j]);
    }
  }
}

TEST(DualActiveSet, IdentityHessianTakesTheIdentityPathBitForBit) {
  const QpSubproblem qp = shipSubproblem("4 14 250 45 20 0.5 1 0.5 0.001 0.001");
  std::vector<double> g(qp.data.negObjGrad.size());
  for (std::size_t i = 0; i < g.size(); ++i) g[i] = -qp.data.negObjGrad[i];
  DualActiveSet identity(g, qp.data.conGrad, qp.data.conRhs);
  DualActiveSet general(qp.data.hessian, g, qp.data.conGrad, qp.data.conRhs);
  ASSERT_EQ(DualActiveSet::Status::kOptimal, identity.solve());
  ASSERT_EQ(DualActiveSet::Status::kOptimal, general.solve());
  EXPECT_EQ(identity.direction(), general.direction());
  EXPECT_EQ(identity.multipliers(), general.multipliers());
  EXPECT_EQ(identity.iterations(), general.iterations());
}

TEST(DualActiveSet, ScaledHessianScalesTheDirection) {
  // min g·d + ½ c d·d s.t. d1 ≤ 0.5: d = −g/c where that is feasible, u = −(g1 + c d1) else.
  // g = (−4, 2), c = 4: d = (1, −0.5) breaks d1 ≤ 0.5, so d1 = 0.5, u = 4 − 2 = 2.
  const std::vector<std::vector<double>> h = {{4, 0}, {0, 4}};
  const std::vector<std::vector<double>> a = {{1}, {0}};
  const std::vector<double> g = {-4, 2};
  const std::vector<double> b = {0.5};
  DualActiveSet method(h, g, a, b);
  ASSERT_EQ(DualActiveSet::Status::kOptimal, method.solve());
  EXPECT_EQ((std::vector<double>{0.5, -0.5}), method.direction());
  EXPECT_EQ((std::vector<double>{2}), method.multipliers());
}

struct UnusableCase {
  std::string name;
  std::vector<std::vector<double>> h;  // empty: the identity constructor
  std::vector<double> g;
  std::vector<std::vector<double>> a;
  std::vector<double> b;
  DualActiveSet::Status status;
};

TEST(DualActiveSet, UnusableDataEndsWithAStatus) {
  using S = DualActiveSet::Status;
  const std::vector<std::vector<double>> i2 = {{1, 0}, {0, 1}};
  const std::vector<std::vector<double>> a2 = {{1, -1}, {0, 1}};
  const UnusableCase cases[] = {
      {"NaN gradient, identity", {}, {kNaN, 1}, a2, {1, 1}, S::kNonFinite},
      {"NaN gradient", i2, {kNaN, 1}, a2, {1, 1}, S::kNonFinite},
      {"infinite bound", i2, {1, 1}, a2, {-kInf, 1}, S::kNonFinite},
      {"NaN normal", {}, {1, 1}, {{kNaN, -1}, {0, 1}}, {1, 1}, S::kNonFinite},
      {"NaN Hessian", {{1, 0}, {kNaN, 1}}, {1, 1}, a2, {1, 1}, S::kNonFinite},
      {"indefinite Hessian", {{1, 2}, {2, 1}}, {1, 1}, a2, {1, 1}, S::kNotPositiveDefinite},
      {"singular Hessian", {{1, 1}, {1, 1}}, {1, 1}, a2, {1, 1}, S::kNotPositiveDefinite},
      {"negative Hessian", {{-1, 0}, {0, -1}}, {1, 1}, a2, {1, 1}, S::kNotPositiveDefinite},
      // H⁻¹g overflows although every entry is finite.
      {"overflowing minimiser", {{1e-300, 0}, {0, 1}}, {1e300, 1}, a2, {1, 1}, S::kNonFinite},
  };
  for (const UnusableCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.h.empty()) {
      DualActiveSet method(c.g, c.a, c.b);
      EXPECT_EQ(c.status, method.solve());
    } else {
      DualActiveSet method(c.h, c.g, c.a, c.b);
      EXPECT_EQ(c.status, method.solve());
    }
  }
}

// One workspace taken through subproblems of different sizes, with refused ones between them,
// must leave nothing of one in the next: each solve equals a fresh method's to the bit.
TEST(DualActiveSet, ReusedWorkspaceSolvesAsAFreshOneBitForBit) {
  using S = DualActiveSet::Status;
  std::vector<UnusableCase> cases;
  for (const OutsideCase& c : outsideCases()) {
    cases.push_back({c.name, c.h, c.g, c.a, c.b, S::kOptimal});
    cases.push_back({c.name + ", identity", {}, c.g, c.a, c.b, S::kOptimal});
  }
  ASSERT_FALSE(cases.empty());
  const std::vector<std::vector<double>> a2 = {{1, -1}, {0, 1}};
  cases.insert(cases.begin() + 1,
               {"NaN gradient", {{1, 0}, {0, 1}}, {kNaN, 1}, a2, {1, 1}, S::kNonFinite});
  cases.insert(
      cases.begin() + 3,
      {"indefinite Hessian", {{1, 2}, {2, 1}}, {1, 1}, a2, {1, 1}, S::kNotPositiveDefinite});
  const QpSubproblem qp = shipSubproblem("4 14 250 45 20 0.5 1 0.5 0.001 0.001");
  std::vector<double> g(qp.data.negObjGrad.size());
  for (std::size_t i = 0; i < g.size(); ++i) g[i] = -qp.data.negObjGrad[i];
  cases.push_back({"ship", qp.data.hessian, g, qp.data.conGrad, qp.data.conRhs, S::kOptimal});

  DualActiveSet reused;
  std::vector<double> d;
  std::vector<double> u;
  std::vector<double> s;
  for (const UnusableCase& c : cases) {
    SCOPED_TRACE(c.name);
    const bool identity = c.h.empty();
    DualActiveSet fresh =
        identity ? DualActiveSet(c.g, c.a, c.b) : DualActiveSet(c.h, c.g, c.a, c.b);
    if (identity) {
      reused.reset(c.g, c.a, c.b);
    } else {
      reused.reset(c.h, c.g, c.a, c.b);
    }
    // A copy taken before the solve is a workspace of its own.
    DualActiveSet copy(reused);
    const S status = fresh.solve();
    ASSERT_EQ(status, reused.solve());
    ASSERT_EQ(status, copy.solve());
    EXPECT_EQ(fresh.iterations(), reused.iterations());
    EXPECT_EQ(c.status, status);
    if (status != S::kOptimal) continue;
    reused.direction(d);
    reused.multipliers(u);
    reused.slacks(s);
    EXPECT_EQ(fresh.direction(), d);
    EXPECT_EQ(fresh.multipliers(), u);
    EXPECT_EQ(fresh.slacks(), s);
    EXPECT_EQ(fresh.direction(), copy.direction());
    EXPECT_EQ(fresh.multipliers(), copy.multipliers());
  }
}

// The subproblem of a design that has left the model's range: a NaN constraint gradient.
TEST(DualActiveSet, NonFiniteShipSubproblemIsAFailedSubproblem) {
  QpSubproblem qp = shipSubproblem("4 14 264 45 23.2 0.8214 1 0.5 0.001 0.001");
  qp.data.conGrad[2][0] = kNaN;
  const SearchReport report = qp.solveExact();
  EXPECT_EQ(SearchStatus::kNonFinite, report.status);
  EXPECT_FALSE(yieldsDirection(report.status));
}

// min −negObjGrad·d + ½ d² over one variable, s.t. gradients[j]·d ≤ rhs[j].
QpData oneVariable(const std::vector<double>& gradients, const std::vector<double>& rhs,
                   double negObjGrad) {
  QpData data;
  data.numVars = 1;
  data.numCons = static_cast<int>(rhs.size());
  data.hessian = {{1.0}};
  data.negObjGrad = {negObjGrad};
  data.conGrad = {gradients};
  data.conRhs = rhs;
  return data;
}

}  // namespace

// min ½ d² + ρ (t + ½ t²) over d ≤ −1 and d ≥ 1, each relaxed by t, with ρ = 10; by hand:
//   free:  t ≥ 1 + |d| is cheapest at d = 0, t = 1; stationarity in t, ρ (1 + t) = u₀ + u₁,
//          and in d, d + u₀ − u₁ = 0, give u₀ = u₁ = ρ = 10.
//   with the hard row d ≤ −3:  d = −3, t = 1 − d = 4, u₀ = 0, u₁ = ρ (1 + 4) = 50 and
//          u₂ = u₁ − d = 53.
TEST(ElasticSubproblem, RelaxesTheGeneralRowsByOneSlackAndKeepsTheHardOnes) {
  const struct {
    const char* name;
    std::vector<double> gradients;  // ∇g_j of the one variable
    std::vector<double> rhs;
    int hardFrom;
    double d;
    double t;
    std::vector<double> u;
  } cases[] = {
      {"two opposite rows", {1, -1}, {-1, -1}, 2, 0.0, 1.0, {10, 10}},
      {"and a hard bound", {1, -1, 1}, {-1, -1, -3}, 2, -3.0, 4.0, {0, 50, 53}},
  };
  constexpr double kPenalty = 10.0;
  constexpr double kExactTol = 1e-12;  // a few exact steps of small integers
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QpSubproblem qp;
    qp.data = oneVariable(c.gradients, c.rhs, 0.0);
    ASSERT_EQ(SearchStatus::kInfeasible, qp.solveExact().status);
    EXPECT_EQ(0.0, qp.solution.elasticSlack);
    ASSERT_EQ(SearchStatus::kComplementary, qp.solveElastic(kPenalty, c.hardFrom).status);
    EXPECT_NEAR(c.d, qp.solution.searchDir[0], kExactTol);
    EXPECT_NEAR(c.t, qp.solution.elasticSlack, kExactTol);
    ASSERT_EQ(c.u.size(), qp.solution.multipliers.size());
    for (std::size_t j = 0; j < c.u.size(); ++j)
      EXPECT_NEAR(c.u[j], qp.solution.multipliers[j], kExactTol);
  }
}

// A subproblem refilled with other data, as a descent refills its one subproblem each pass,
// solves exactly and elastically to the same bits as a fresh one, whatever it held before.
TEST(ElasticSubproblem, RefilledSubproblemSolvesAsAFreshOne) {
  const struct {
    std::vector<double> gradients;
    std::vector<double> rhs;
    int hardFrom;
  } cases[] = {
      {{1, -1, 1}, {-1, -1, -3}, 3},
      {{1, -1, 1}, {-1, -1, -3}, 2},
      {{1, -1}, {-1, -1}, 2},
  };
  constexpr double kPenalty = 10.0;
  const auto fill = [](QpSubproblem& qp, const auto& c) {
    qp.data = oneVariable(c.gradients, c.rhs, 0.5);
  };
  QpSubproblem reused;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rhs.size() + c.hardFrom);
    QpSubproblem fresh;
    fill(fresh, c);
    fill(reused, c);
    ASSERT_EQ(fresh.solveExact().status, reused.solveExact().status);
    const SearchReport expected = fresh.solveElastic(kPenalty, c.hardFrom);
    const SearchReport got = reused.solveElastic(kPenalty, c.hardFrom);
    ASSERT_EQ(SearchStatus::kComplementary, expected.status);
    ASSERT_EQ(expected.status, got.status);
    EXPECT_EQ(expected.iterations, got.iterations);
    EXPECT_EQ(fresh.solution.searchDir, reused.solution.searchDir);
    EXPECT_EQ(fresh.solution.multipliers, reused.solution.multipliers);
    EXPECT_EQ(fresh.solution.slacks, reused.solution.slacks);
    EXPECT_EQ(fresh.solution.elasticSlack, reused.solution.elasticSlack);
  }
}

}  // namespace shipopt::detail
