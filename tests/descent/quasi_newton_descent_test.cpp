#include "descent/descent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "descent/bfgs_metric.h"
#include "descent/design_box.h"
#include "descent/optimizer.h"

namespace shipopt::detail {
namespace {

// The optima SciPy finds (SLSQP, ftol 1e-14, from each of the four starts):
// tests/fixtures/bfgs/slsqp_counts.txt and tests/fixtures/building-cost/optimum.txt.
const Design kRatioOptimum{284.0, 45.0, 26.0, 0.8023889281};
const Design kBuildingCostOptimum{266.149025444, 45.0, 24.626018267, 0.845839175};
constexpr double kBuildingCostAtOptimum = 59915919.2590;
// The fixtures' digits: 9 decimals in L and D, 10 (ratio) or 9 in Cb.
constexpr double kFixtureDigits = 1e-9;

// The goal: within 1e-4 in L and D and 1e-5 in Cb (B is fixed) at tolerances 1e-3, and to
// 1e-7 relative at tolerances 1e-8.
constexpr double kGoalLengthDepth = 1e-4;
constexpr double kGoalBlockCoefficient = 1e-5;
constexpr double kGoalRelative = 1e-7;

// Each objective with the optimum SciPy finds for it.
struct Goal {
  Objective objective;
  const Design* optimum;
};
const Goal kGoals[] = {{Objective::kCostRatio, &kRatioOptimum},
                       {Objective::kBuildingCost, &kBuildingCostOptimum}};

const Design kStarts[] = {{264, 45, 23.2, 0.8214},
                          {250, 45, 20, 0.5},
                          {284, 45, 26, 0.9},
                          {270, 45, 22, 0.75}};

Problem problemAt(const Design& start, double tolerance) {
  Problem p;
  p.design = start;
  p.penalty = 1.0;
  p.gamma = 0.5;
  p.violationTolerance = tolerance;
  p.directionTolerance = tolerance;
  return p;
}

OptimizeOptions bfgs(Objective objective = Objective::kCostRatio) {
  OptimizeOptions o;
  o.method = SubproblemMethod::kExact;
  o.metric = Metric::kBfgs;
  o.objective = objective;
  o.maxPasses = 10000;
  return o;
}

std::string startText(const Design& x) {
  std::string text;
  for (double v : x) text += std::to_string(v) + " ";
  return text;
}

void expectNearGoal(const Design& optimum, const Design& x) {
  EXPECT_NEAR(optimum[0], x[0], kGoalLengthDepth);
  EXPECT_NEAR(optimum[1], x[1], kGoalLengthDepth);
  EXPECT_NEAR(optimum[2], x[2], kGoalLengthDepth);
  EXPECT_NEAR(optimum[3], x[3], kGoalBlockCoefficient);
}

TEST(QuasiNewtonDescent, ReachesTheOptimumFromTheFourStartsInAFewPasses) {
  // SLSQP with forward differences needs 384 evaluations (objective and constraint points)
  // on these four starts: tests/fixtures/bfgs/slsqp_counts.txt.
  constexpr long kSlsqpPoints = 384;
  long total = 0;
  for (const Design& start : kStarts) {
    SCOPED_TRACE(startText(start));
    const OptimizeResult r = optimize(ShipData{}, problemAt(start, 1e-3), bfgs());
    EXPECT_EQ(RunEnd::kConverged, r.end);
    EXPECT_LE(r.passes, 15);
    EXPECT_EQ(static_cast<std::size_t>(r.passes), r.history.size());
    expectNearGoal(kRatioOptimum, r.design);
    total += r.evaluations.objective + r.evaluations.constraints;
  }
  EXPECT_LE(total, kSlsqpPoints * 3 / 2);
}

TEST(QuasiNewtonDescent, ReachesTheOptimumFromStartsSpreadOverTheBounds) {
  // A 3 × 3 × 3 grid over the bounds of L, D and Cb (B is fixed), corners and centre included.
  const double lengths[] = {250, 267, 284};
  const double depths[] = {20, 23, 26};
  const double blocks[] = {0.5, 0.7, 0.9};
  for (const Goal& goal : kGoals) {
    for (double l : lengths) {
      for (double d : depths) {
        for (double cb : blocks) {
          const Design start{l, 45, d, cb};
          SCOPED_TRACE(objectiveName(goal.objective) + (" from " + startText(start)));
          const OptimizeResult r =
              optimize(ShipData{}, problemAt(start, 1e-3), bfgs(goal.objective));
          EXPECT_EQ(RunEnd::kConverged, r.end);
          EXPECT_LE(r.passes, 20);
          expectNearGoal(*goal.optimum, r.design);
        }
      }
    }
  }
}

TEST(QuasiNewtonDescent, TightTolerancesReachTheOptimaToSevenDigits) {
  for (const Goal& goal : kGoals) {
    for (const Design& start : kStarts) {
      SCOPED_TRACE(objectiveName(goal.objective) + (" from " + startText(start)));
      const OptimizeResult r = optimize(ShipData{}, problemAt(start, 1e-8), bfgs(goal.objective));
      EXPECT_EQ(RunEnd::kConverged, r.end);
      EXPECT_LE(r.passes, 20);
      for (int i = 0; i < kDesignVariables; ++i) {
        const double o = (*goal.optimum)[i];
        EXPECT_NEAR(o, r.design[i], kGoalRelative * o + kFixtureDigits) << "component " << i;
      }
    }
  }
}

TEST(QuasiNewtonDescent, BuildingCostOptimumIsTheOneSciPyFinds) {
  for (const Design& start : kStarts) {
    SCOPED_TRACE(startText(start));
    const OptimizeResult r =
        optimize(ShipData{}, problemAt(start, 1e-8), bfgs(Objective::kBuildingCost));
    ASSERT_EQ(RunEnd::kConverged, r.end);
    // optimum.txt: cost 59915919.2590 to four decimals, scaled 1.013336567307 by the
    // reference ship's 59127363.2.
    EXPECT_NEAR(kBuildingCostAtOptimum, r.cost.building(), 1e-3);
    EXPECT_NEAR(1.013336567307, r.objective, 1e-12);
    EXPECT_NEAR(59915919.2590 / 59127363.2, r.objective, 1e-11);
  }
}

TEST(QuasiNewtonDescent, MultipliersAreTheLagrangeMultipliersOfTheOptimum) {
  // tests/fixtures/shadow-prices/multipliers.txt: SciPy's optimum, multipliers solved from
  // ∇f + Σ u_j ∇g_j = 0 on its active set. Equality pairs by their net multiplier u_a − u_b.
  struct Expected {
    int first;
    int second;  // −1: a single inequality
    double value;
  };
  struct Case {
    Objective objective;
    std::vector<Expected> multipliers;
  };
  const Case cases[] = {
      {Objective::kCostRatio, {{0, 1, 0.0}, {7, -1, 2.186588269}, {8, 9, 0.414711423},
                               {11, -1, 0.985915335}}},
      {Objective::kBuildingCost, {{0, 1, 1.179466590}, {3, -1, 0.184562279},
                                  {5, -1, 1.179466590}, {8, 9, -0.347585564}}}};
  // The fixture's nine decimals, and the differences behind both sides.
  constexpr double kMultiplierTol = 1e-8;
  for (const Case& c : cases) {
    for (const Design& start : kStarts) {
      SCOPED_TRACE(objectiveName(c.objective) + (" from " + startText(start)));
      const OptimizeResult r = optimize(ShipData{}, problemAt(start, 1e-8), bfgs(c.objective));
      ASSERT_EQ(RunEnd::kConverged, r.end);
      ASSERT_EQ(14u, r.multipliers.size());
      std::vector<bool> named(14, false);
      for (const Expected& e : c.multipliers) {
        double u = r.multipliers[e.first];
        named[e.first] = true;
        if (e.second >= 0) {
          u -= r.multipliers[e.second];
          named[e.second] = true;
        }
        EXPECT_NEAR(e.value, u, kMultiplierTol) << "constraint " << e.first;
      }
      // Every other constraint has room at the optimum: its shadow price is 0.
      for (int j = 0; j < 14; ++j) {
        if (!named[j]) {
          EXPECT_EQ(0.0, r.multipliers[j]) << "constraint " << j;
        }
      }
      EXPECT_LT(r.stationarityResidual, 1e-8);
    }
  }
}

TEST(QuasiNewtonDescent, StationarityResidualShowsAPointThatIsNoOptimum) {
  // Stopped after one pass from the lower corner: far from stationary.
  OptimizeOptions o = bfgs();
  o.maxPasses = 1;
  const OptimizeResult r = optimize(ShipData{}, problemAt({250, 45, 20, 0.5}, 1e-8), o);
  EXPECT_EQ(RunEnd::kPassLimit, r.end);
  EXPECT_GT(r.stationarityResidual, 1e-2);
}

TEST(QuasiNewtonDescent, NeedsTheExactMethodAndEvaluatesNothingWithoutIt) {
  OptimizeOptions o = bfgs();
  o.method = SubproblemMethod::kBranching;
  const OptimizeResult r = optimize(ShipData{}, problemAt(kStarts[0], 1e-3), o);
  EXPECT_EQ(RunEnd::kSubproblemFailed, r.end);
  EXPECT_EQ(0, r.passes);
  EXPECT_EQ(0, r.evaluations.objective);
  EXPECT_EQ(0, r.evaluations.constraints);
  EXPECT_NE(std::string::npos, r.message.find("exact"));
}

TEST(QuasiNewtonDescent, AStartOutsideTheModelsRangeFailsTheFirstSubproblem) {
  const OptimizeResult r = optimize(ShipData{}, problemAt({264, 45, 23.2, -0.8}, 1e-3), bfgs());
  EXPECT_EQ(RunEnd::kSubproblemFailed, r.end);
  EXPECT_EQ(0, r.passes);
}

// Worked by hand: the damped update keeps B positive definite and satisfies the secant
// condition B⁺s = r for the blended r.
TEST(BfgsMetric, StartsFromTheIdentityInRelativeUnits) {
  const BfgsMetric b({2.0, 4.0, 0.5, 0.0});
  EXPECT_EQ(0.25, b.at(0, 0));
  EXPECT_EQ(0.0625, b.at(1, 1));
  EXPECT_EQ(4.0, b.at(2, 2));
  EXPECT_EQ(1.0, b.at(3, 3));  // a zero component scales by 1
  EXPECT_EQ(0.0, b.at(0, 1));
  // dᵀBd for d = (2, 4, 0.5, 1): 1 + 1 + 1 + 1.
  EXPECT_EQ(4.0, b.quadraticForm({2.0, 4.0, 0.5, 1.0}));
}

TEST(BfgsMetric, UpdatesMeetTheSecantConditionAndStayPositiveDefinite) {
  struct Case {
    const char* name;
    Design s;
    Design y;
    BfgsMetric::Update kind;
    // With B = I: sᵀBs = sᵀs. Full: r = y. Damped (sᵀy < 0.2 sᵀs): θ = 0.8 sᵀs / (sᵀs − sᵀy),
    // r = θ y + (1 − θ) s.
  };
  const Case cases[] = {
      // sᵀs = 1, sᵀy = 2: full update, B⁺ s = y.
      {"curvature", {1, 0, 0, 0}, {2, 1, 0, 0}, BfgsMetric::Update::kFull},
      // sᵀs = 2, sᵀy = −2: θ = 1.6 / 4 = 0.4, r = 0.4 y + 0.6 s.
      {"negative curvature", {1, 1, 0, 0}, {-1, -1, 0, 0}, BfgsMetric::Update::kDamped},
      {"zero step", {0, 0, 0, 0}, {1, 0, 0, 0}, BfgsMetric::Update::kSkipped},
      {"NaN", {1, 0, 0, 0}, {std::nan(""), 0, 0, 0}, BfgsMetric::Update::kSkipped},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BfgsMetric b({1, 1, 1, 1});
    EXPECT_EQ(c.kind, b.update(c.s, c.y));
    double ss = 0;
    double sy = 0;
    for (int i = 0; i < 4; ++i) {
      ss += c.s[i] * c.s[i];
      sy += c.s[i] * c.y[i];
    }
    Design r = c.y;
    if (c.kind == BfgsMetric::Update::kDamped) {
      const double theta = 0.8 * ss / (ss - sy);
      for (int i = 0; i < 4; ++i) r[i] = theta * c.y[i] + (1 - theta) * c.s[i];
    }
    for (int i = 0; i < 4; ++i) {
      double bs = 0;
      for (int k = 0; k < 4; ++k) {
        bs += b.at(i, k) * c.s[k];
        EXPECT_EQ(b.at(i, k), b.at(k, i));
      }
      if (c.kind == BfgsMetric::Update::kSkipped) {
        for (int k = 0; k < 4; ++k) EXPECT_EQ(i == k ? 1.0 : 0.0, b.at(i, k));
      } else {
        EXPECT_NEAR(r[i], bs, 1e-15) << i;
      }
    }
    // Positive definite: a Cholesky factor exists (leading minors of a 4 × 4 by elimination).
    double m[4][4];
    for (int i = 0; i < 4; ++i) {
      for (int k = 0; k < 4; ++k) m[i][k] = b.at(i, k);
    }
    for (int p = 0; p < 4; ++p) {
      ASSERT_GT(m[p][p], 0.0) << "pivot " << p;
      for (int i = p + 1; i < 4; ++i) {
        const double factor = m[i][p] / m[p][p];
        for (int k = p; k < 4; ++k) m[i][k] -= factor * m[p][k];
      }
    }
  }
}

// Far outside the model's range (negative breadth and depth by its second pass, when the
// bounds were linearised ratios), a step that rounded back onto x itself from a metric started
// afresh ended the run as stalled. With the bounds as bounds on the step and every trial
// clipped into them, the first pass lands inside the bounds and the run reaches SciPy's
// building-cost optimum, polished.
TEST(QuasiNewtonDescent, AStartFarOutsideTheBoundsIsBroughtInsideAndReachesTheOptimum) {
  OptimizeOptions options = bfgs(Objective::kBuildingCost);
  const OptimizeResult r =
      optimize(ShipData{}, problemAt({464.242, 177.697, 87.4586, 1.87478}, 1e-3), options);
  ASSERT_EQ(RunEnd::kConverged, r.end) << r.message;
  ASSERT_TRUE(r.polish && r.polish->polished);
  // SciPy's figures hold nine or ten digits.
  for (int i = 0; i < kDesignVariables; ++i) {
    EXPECT_NEAR(kBuildingCostOptimum[i], r.design[i], 1e-9 * kBuildingCostOptimum[i]);
  }
  const DesignBox box(ShipData{}, kConstraintCount);
  for (const PassRecord& record : r.history) EXPECT_TRUE(box.contains(record.design));
}

}  // namespace
}  // namespace shipopt::detail
