#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "descent/optimizer.h"
#include "ship/ship_data_file.h"

namespace shipopt::detail {
namespace {

// The optima of the laws that follow the design, found outside the program by SciPy's SLSQP
// from four starts and checked by NLopt's SLSQP on the model written apart in Python:
// tests/fixtures/model-laws/laws_optimum.py and laws_optimum.txt.
struct LawOptimum {
  const char* ship;  // a file of tests/fixtures/model-laws
  Objective objective;
  Design start;
  Design optimum;
  double objectiveValue;
};

const LawOptimum kOptima[] = {
    {"admiralty.toml", Objective::kCostRatio, {264, 45, 23.2, 0.8214},
     {284, 45, 26, 0.802650439717}, 3.718610504037},
    {"admiralty.toml", Objective::kBuildingCost, {250, 45, 20, 0.5},
     {266.233437629976, 45, 24.626018267095, 0.845839174521}, 1.017953076699},
    {"design-froude.toml", Objective::kCostRatio, {284, 45, 26, 0.9},
     {284, 45, 26, 0.802388928093}, 3.692307261702},
    {"design-froude.toml", Objective::kBuildingCost, {264, 45, 23.2, 0.8214},
     {266.054968343532, 45, 24.626018267095, 0.846093036888}, 1.012982720037},
    {"both.toml", Objective::kCostRatio, {270, 45, 22, 0.75},
     {284, 45, 26, 0.804873824593}, 3.942241982834},
    {"both.toml", Objective::kBuildingCost, {264, 45, 23.2, 0.8214},
     {269.900381632112, 45, 24.626018267095, 0.838422776900}, 1.032105293447},
    {"changed-both.toml", Objective::kCostRatio, {215, 40, 24, 0.75},
     {225, 40.545559046823, 25.765147520310, 0.832396957729}, 4.110457828786},
    {"changed-both.toml", Objective::kBuildingCost, {200, 34, 18, 0.5},
     {224.874749738800, 40.524601513981, 24.998323655568, 0.832363828406}, 0.775495007224},
};

// The fixture's twelve digits and the solvers' spread (2e-12 at most), with the descent's
// own stop at tolerances 1e-10.
constexpr double kRelative = 1e-9;

TEST(ModelLaws, OptimaAreThoseOfAGeneralSolver) {
  for (const LawOptimum& c : kOptima) {
    SCOPED_TRACE(std::string(c.ship) + " " + objectiveName(c.objective));
    const ShipDataLoad load =
        loadShipDataFile(std::string(SHIPOPT_FIXTURES) + "/model-laws/" + c.ship);
    ASSERT_TRUE(load.ok) << load.message;
    Problem problem;
    problem.design = c.start;
    problem.penalty = 1.0;
    problem.gamma = 0.5;
    problem.violationTolerance = 1e-10;
    problem.directionTolerance = 1e-10;
    OptimizeOptions options;
    options.method = SubproblemMethod::kExact;
    options.metric = Metric::kBfgs;
    options.objective = c.objective;
    options.maxPasses = 1000;
    const OptimizeResult r = optimize(load.data, problem, options);
    EXPECT_EQ(RunEnd::kConverged, r.end);
    for (int i = 0; i < kDesignVariables; ++i) {
      EXPECT_NEAR(c.optimum[i], r.design[i], kRelative * c.optimum[i]) << i;
    }
    EXPECT_NEAR(c.objectiveValue, r.objective, kRelative * c.objectiveValue);
  }
}

// tests/fixtures/fresh-water/fixed-hull.toml fixes the reference ship's length, breadth and
// depth and asks for 137736 t of deadweight at a draught of 16 m. The lightship is the
// reference ship's steel, outfit and machinery, 15289 + 1694 + 1281 = 18264 t, at every block
// coefficient, so the weight balance asks for Δ = 137736 + 18264 = 156000 t. With
//   Δ = ρ/ρ_ref · Δ_ref / (L B T_ref Cb_ref) · L B T Cb,  Δ_ref = 169229 t,
// the block coefficient is Cb = Δ · T_ref · Cb_ref / (Δ_ref · T) · ρ_ref / ρ:
//   sea water (ρ = ρ_ref = 1.025):  156000 · 16.9 · 0.8214 / (169229 · 16) = 0.79978127271
//   fresh water (ρ = 1.000):        that times 1.025 / 1.000            = 0.81977580453
// Both lie below the Cb limit (0.846) and the fullness limit (0.15 L / B = 0.88), and neither
// objective depends on Cb here, so the weight balance alone sets the design.
TEST(ModelLaws, FreshWaterAsksAFullerHullForTheSameDisplacement) {
  const ShipDataLoad load =
      loadShipDataFile(std::string(SHIPOPT_FIXTURES) + "/fresh-water/fixed-hull.toml");
  ASSERT_TRUE(load.ok) << load.message;
  ShipData fresh = load.data;
  fresh.requirements.waterDensity = 1.000;
  const struct {
    const char* name;
    ShipData data;
    double blockCoefficient;
  } cases[] = {{"sea water", load.data, 0.79978127271331},
               {"fresh water", fresh, 0.79978127271331 * 1.025}};
  // The descent stops with the weight balance within 1e-10 of its bound; the hand figures'
  // own rounding is below 1e-13.
  constexpr double kRelativeToHand = 1e-8;
  for (const auto& c : cases) {
    for (Objective objective : {Objective::kCostRatio, Objective::kBuildingCost}) {
      SCOPED_TRACE(std::string(c.name) + " " + objectiveName(objective));
      Problem problem;
      problem.design = {264, 45, 23.2, 0.75};
      problem.penalty = 1.0;
      problem.gamma = 0.5;
      problem.violationTolerance = 1e-10;
      problem.directionTolerance = 1e-10;
      OptimizeOptions options;
      options.method = SubproblemMethod::kExact;
      options.metric = Metric::kBfgs;
      options.objective = objective;
      options.maxPasses = 1000;
      const OptimizeResult r = optimize(c.data, problem, options);
      ASSERT_EQ(RunEnd::kConverged, r.end) << r.message;
      EXPECT_NEAR(c.blockCoefficient, r.design[3], kRelativeToHand * c.blockCoefficient);
      EXPECT_NEAR(156000.0, r.derived.displacement, kRelativeToHand * 156000.0);
    }
  }
}

// The required freight rate's optimum of tests/fixtures/owner/owner.toml (the fitted power
// law on a longer route), found by SciPy's and NLopt's SLSQP from twelve starts on the model
// and its year in service written apart: tests/fixtures/owner/owner.py and owner.txt (their
// spread 1e-12). The length takes its upper bound and the freeboard sets the depth; the block
// coefficient trades the hull's cost against the power the fitted law gives it.
TEST(ModelLaws, FreightRateOptimumIsThatOfAGeneralSolver) {
  const ShipDataLoad load =
      loadShipDataFile(std::string(SHIPOPT_FIXTURES) + "/owner/owner.toml");
  ASSERT_TRUE(load.ok) << load.message;
  const Design optimum{283.999999999715, 45.0, 24.626018267095, 0.800826592064};
  constexpr double kObjective = 1.015751805801874;
  constexpr double kFreightRate = 12.693479306229;
  constexpr double kRelativeToSolver = 1e-7;
  const Design starts[] = {{250, 45, 20, 0.5}, {284, 45, 26, 0.9}, {264, 45, 23.2, 0.8214},
                           {260, 45, 25, 0.6}};
  for (const Design& start : starts) {
    SCOPED_TRACE("from L " + std::to_string(start[0]) + ", Cb " + std::to_string(start[3]));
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
    options.objective = Objective::kFreightRate;
    options.maxPasses = 1000;
    const OptimizeResult r = optimize(load.data, problem, options);
    ASSERT_EQ(RunEnd::kConverged, r.end) << r.message;
    for (int i = 0; i < kDesignVariables; ++i) {
      EXPECT_NEAR(optimum[i], r.design[i], kRelativeToSolver * optimum[i]) << i;
    }
    EXPECT_NEAR(kObjective, r.objective, kRelativeToSolver * kObjective);
    EXPECT_NEAR(kFreightRate, r.derived.year.freightRate, kRelativeToSolver * kFreightRate);
  }
}

}  // namespace
}  // namespace shipopt::detail
