#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "descent/gradients.h"
#include "descent/optimizer.h"

namespace shipopt::detail {
namespace {

ShipData withLaws(MachineryLaw machinery, FroudeLength froudeLength) {
  ShipData data;
  data.model.machinery = machinery;
  data.model.froudeLength = froudeLength;
  return data;
}

// The derivatives worked out by hand from the model's formulas, at x = (L, B, D, Cb), with
// the model's coefficients: s, o the steel and outfit weight coefficients, c the capacity
// coefficient, T the draught, and so on.
TEST(ExactGradients, EqualTheHandDerivatives) {
  const Design x{270, 44, 24, 0.8};
  const double L = x[0], B = x[1], D = x[2], Cb = x[3];
  for (MachineryLaw law : {MachineryLaw::kConstant, MachineryLaw::kAdmiralty}) {
    SCOPED_TRACE(static_cast<int>(law));
    const ShipModel model(withLaws(law, FroudeLength::kDesign));
    const ObjectiveFunction ratio(model, Objective::kCostRatio);
    const Gradients g = exactGradients(ratio, x);
    const auto expectClose = [](double expected, double actual) {
      EXPECT_NEAR(expected, actual, 1e-12 * std::max(1.0, std::fabs(expected)));
    };
    // Objective A / S + 1 with S = r_s s L^1.6 (B + D) and A = r_o o L B + machinery cost M:
    // ∂/∂L = (r_o o B + ∂M/∂L) / S − 1.6 (A / S) / L, ∂/∂D = −(A / S) / (B + D), and M follows
    // the displacement Δ ∝ L B Cb as Δ^(2/3) under the admiralty law, not at all otherwise.
    const double S =
        model.steelCostRate * model.steelWeightCoefficient * std::pow(L, 1.6) * (B + D);
    const double M = model.cost(x).machinery;
    const double A = model.outfitCostRate * model.outfitWeightCoefficient * L * B + M;
    const double mShare = law == MachineryLaw::kAdmiralty ? 2.0 / 3 : 0.0;  // ∂ ln M / ∂ ln Δ
    const double outfitRate = model.outfitCostRate * model.outfitWeightCoefficient;
    expectClose((outfitRate * B + mShare * M / L) / S - 1.6 * (A / S) / L, g.objective[0]);
    expectClose((outfitRate * L + mShare * M / B) / S - (A / S) / (B + D), g.objective[1]);
    expectClose(-(A / S) / (B + D), g.objective[2]);
    expectClose(mShare * M / Cb / S, g.objective[3]);
    // Weight balance (W + M_w + dwt) / Δ − 1: ∂/∂D = s L^1.6 / Δ; ∂/∂Cb = (mShare M_w − all) /
    // (Δ Cb), all = W + M_w + dwt.
    const DerivedQuantities q = model.derived(x);
    const double all = q.steelWeight + q.outfitWeight + q.machineryWeight + 160000.0;
    expectClose(model.steelWeightCoefficient * std::pow(L, 1.6) / q.displacement,
                g.constraints[0][2]);
    expectClose((mShare * q.machineryWeight - all) / (q.displacement * Cb), g.constraints[0][3]);
    for (int i = 0; i < kDesignVariables; ++i) EXPECT_EQ(-g.constraints[0][i], g.constraints[1][i]);
    // Capacity R / (c L B D) − 1: ∂/∂D = −R / (c L B D²).
    expectClose(-179000.0 / (model.capacityCoefficient * L * B * D * D), g.constraints[2][2]);
    expectClose(-179000.0 / (model.capacityCoefficient * L * L * B * D), g.constraints[2][0]);
    // Freeboard T / D + r − 1: ∂/∂D = −T / D², nothing else.
    expectClose(-17.2 / (D * D), g.constraints[3][2]);
    EXPECT_EQ(0.0, g.constraints[3][0]);
    EXPECT_EQ(0.0, g.constraints[3][3]);
    // Fullness Cb B / (0.15 L) − 1.
    expectClose(-Cb * B / (0.15 * L * L), g.constraints[4][0]);
    expectClose(Cb / (0.15 * L), g.constraints[4][1]);
    expectClose(B / (0.15 * L), g.constraints[4][3]);
    // Block coefficient 1 − E(L) / Cb, E = 0.7 + 0.125 atan((23 − 100 Fn) / 4),
    // Fn = 0.5144 V / √(9.81 L): E' = 0.125 / (1 + w²) · (−25) · (−Fn / 2L), w = (23 − 100 Fn) / 4.
    const double fn = 13.5 * 0.5144 / std::sqrt(9.81 * L);
    const double w = (23 - 100 * fn) / 4;
    const double e = 0.7 + 0.125 * std::atan(w);
    const double slope = 0.125 / (1 + w * w) * -25.0 * (-fn / (2 * L));
    expectClose(-slope / Cb, g.constraints[5][0]);
    expectClose(e / (Cb * Cb), g.constraints[5][3]);
    // Bounds l / x − 1 and 1 − u / x.
    expectClose(-250.0 / (L * L), g.constraints[6][0]);
    expectClose(284.0 / (L * L), g.constraints[7][0]);
    expectClose(-0.5 / (Cb * Cb), g.constraints[12][3]);
    expectClose(0.9 / (Cb * Cb), g.constraints[13][3]);
    EXPECT_EQ(0.0, g.constraints[13][0]);
  }
}

// Central differences have an error of h² |v'''| / 6 (h = 0.001); for the model's powers and
// quotients of x_i that is a few (h / x_i)² of the derivative itself, 4e-6 of it in Cb at
// 0.5. The two agree to that, and to the differences' rounding, eps |v| / h, beside it.
TEST(ExactGradients, AgreeWithCentralDifferences) {
  const Design designs[] = {{264, 45, 23.2, 0.8214}, {250, 45, 20, 0.5}, {284, 45, 26, 0.9},
                            {225, 40.2, 25.9, 0.84}};
  for (MachineryLaw machinery : {MachineryLaw::kConstant, MachineryLaw::kAdmiralty,
                                 MachineryLaw::kAdmiraltyFitted}) {
    for (FroudeLength froude : {FroudeLength::kReference, FroudeLength::kDesign}) {
      const ShipModel model(withLaws(machinery, froude));
      for (Objective kind :
           {Objective::kCostRatio, Objective::kBuildingCost, Objective::kFreightRate}) {
        const ObjectiveFunction f(model, kind);
        for (const Design& x : designs) {
          SCOPED_TRACE(std::to_string(static_cast<int>(machinery)) + " " +
                       std::to_string(static_cast<int>(froude)) + " " + objectiveName(kind) +
                       " at L " + std::to_string(x[0]));
          const Gradients exact = exactGradients(f, x);
          const Gradients central = centralDifferences(f, x);
          for (int i = 0; i < kDesignVariables; ++i) {
            // The fitted law divides by a + b Fn, quadratics in Cb whose sum changes by its
            // own size over some 0.4 of Cb: that is the scale of its third derivative.
            const double scale =
                machinery == MachineryLaw::kAdmiraltyFitted && i == 3 ? 0.4 : x[i];
            const double relative = 3 * (0.001 / scale) * (0.001 / scale);
            const auto tolerance = [&](double v) { return relative * std::fabs(v) + 1e-9; };
            EXPECT_NEAR(central.objective[i], exact.objective[i], tolerance(exact.objective[i]));
            for (int j = 0; j < kConstraintCount; ++j) {
              EXPECT_NEAR(central.constraints[j][i], exact.constraints[j][i],
                          tolerance(exact.constraints[j][i]))
                  << "g" << j << " x" << i;
            }
          }
        }
      }
    }
  }
}

// The quasi-Newton iteration with exact derivatives at tolerances 1e-10, from the four starts
// and from a grid over the bounds (B is fixed at 45): the optimum SciPy finds
// (tests/fixtures/bfgs/slsqp_counts.txt) to 1e-10 relative, in a few passes, with at most
// three value points a pass and one derivative point a pass, and the final residual's. Near
// that optimum the metric grows ill-conditioned and its d, made of the round-off of ∇L, gave
// passes that halved the step twenty times, or stood still for 10 000 passes, from 9 of these
// starts.
TEST(ExactGradients, BfgsReachesTheOptimumFromAnyStartWithFewEvaluations) {
  const Design optimum{284, 45, 26, 0.8023889280934865};
  std::vector<Design> starts = {{264, 45, 23.2, 0.8214},
                                {250, 45, 20, 0.5},
                                {284, 45, 26, 0.9},
                                {270, 45, 22, 0.75}};
  for (double length : {250.0, 258.5, 267.0, 275.5, 284.0}) {
    for (double depth : {20.0, 22.0, 24.0, 26.0}) {
      for (double cb : {0.5, 0.6, 0.7, 0.8, 0.85}) starts.push_back({length, 45, depth, cb});
    }
  }
  for (const Design& start : starts) {
    SCOPED_TRACE(std::to_string(start[0]) + " " + std::to_string(start[2]) + " " +
                 std::to_string(start[3]));
    Problem problem;
    problem.design = start;
    problem.penalty = 1.0;
    problem.gamma = 0.5;
    problem.violationTolerance = 1e-10;
    problem.directionTolerance = 1e-10;
    OptimizeOptions options;
    options.method = SubproblemMethod::kExact;
    options.metric = Metric::kBfgs;
    options.gradients = GradientMethod::kExact;
    options.maxPasses = 1000;
    const OptimizeResult r = optimize(ShipData{}, problem, options);
    EXPECT_EQ(RunEnd::kConverged, r.end);
    EXPECT_LE(r.passes, 15);
    EXPECT_LE(r.evaluations.objective, 3 * r.passes + 2);
    EXPECT_LE(r.evaluations.constraints, 3 * r.passes + 2);
    // The passes' derivatives and the residual's, and the polish's own.
    ASSERT_TRUE(r.polish);
    EXPECT_LE(r.evaluations.gradients, r.passes + 2 + r.polish->gradientPoints);
    for (int i = 0; i < kDesignVariables; ++i) {
      EXPECT_NEAR(optimum[i], r.design[i], 1e-10 * optimum[i]) << i;
    }
    // The polished multipliers hold at the optimum to round-off, where the last subproblem's
    // held to 3e-8 only from some of the grid's starts.
    EXPECT_LT(r.stationarityResidual, 1e-10);
  }
}

TEST(ExactGradients, AreRefusedWithTheBranchingSearch) {
  Problem problem;
  problem.design = {264, 45, 23.2, 0.8214};
  OptimizeOptions options;
  options.gradients = GradientMethod::kExact;
  const OptimizeResult r = optimize(ShipData{}, problem, options);
  EXPECT_EQ(RunEnd::kSubproblemFailed, r.end);
  EXPECT_EQ("exact gradients need the exact subproblem method", r.message);
  EXPECT_EQ(0, r.evaluations.objective + r.evaluations.constraints + r.evaluations.gradients);
}

}  // namespace
}  // namespace shipopt::detail
