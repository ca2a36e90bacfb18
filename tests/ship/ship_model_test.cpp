#include "ship/ship_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace shipopt::detail {
namespace {

// The check values are given to about seven significant digits.
constexpr double kCheckRelTol = 5e-7;
constexpr double kCheckAbsTol = 5e-7;

void expectNear(double expected, double actual, double relTol, double absTol) {
  EXPECT_NEAR(expected, actual, std::max(absTol, relTol * std::fabs(expected)));
}

TEST(ShipModel, DerivedCoefficientsMatchTheReferenceShip) {
  const ShipModel model;
  expectNear(0.1364577673, model.froudeNumber, 1e-9, 0);
  expectNear(0.02992460476, model.steelWeightCoefficient, 1e-9, 0);
  expectNear(1694.0 / 11880.0, model.outfitWeightCoefficient, 1e-15, 0);
  expectNear(0.07244382446, model.machineryWeightPerPower, 1e-9, 0);
  expectNear(0.6145506792, model.capacityCoefficient, 1e-9, 0);
  expectNear(0.3015517241, model.minFreeboardRatio, 1e-9, 0);
  expectNear(1.001136001, model.displacementFactor, 1e-9, 0);
  EXPECT_EQ(17.2, model.draught);
  EXPECT_EQ(17682.666666666668, model.data.referenceShip.power);
  // Each coefficient gives its reference weight back at the reference ship.
  expectNear(15289, model.steelWeightCoefficient * std::pow(264, 1.6) * (45 + 23.2), 1e-14, 0);
  expectNear(1694, model.outfitWeightCoefficient * 264 * 45, 1e-14, 0);
  expectNear(169380, model.capacityCoefficient * 264 * 45 * 23.2, 1e-14, 0);
}

TEST(ShipModel, CoefficientsFollowTheData) {
  ShipData data;
  data.requirements.serviceSpeed = 14.5;
  data.requirements.draught = 16.0;
  data.referenceShip.steelWeight = 2 * 15289.0;
  const ShipModel model(data);
  // Fn = V · 0.5144 / √(9.81 L): 14.5 · 0.5144 / √(9.81 · 264) = 0.1465657...
  expectNear(14.5 * 0.5144 / std::sqrt(9.81 * 264), model.froudeNumber, 1e-15, 0);
  expectNear(0.1465657, model.froudeNumber, 1e-6, 0);
  EXPECT_EQ(16.0, model.draught);
  expectNear(2 * 0.02992460476, model.steelWeightCoefficient, 1e-9, 0);
  // The machinery weight still comes back to the reference weight at any design.
  const Design x{270, 45, 24, 0.8};
  const double weight = model.machineryWeightCoefficient(x) *
                        std::pow(270 * 45 * 16.0 * 0.8, 2.0 / 3) * std::pow(14.5, 3);
  expectNear(1281, weight, 1e-13, 0);
}

TEST(ShipModel, MachineryWeightIsTheSameAtEveryDesign) {
  struct Case {
    Design design;
    double coefficient;
  };
  const Case cases[] = {{{264, 45, 23.2, 0.8214}, 1.711123806e-4},
                        {{250, 45, 20, 0.5}, 2.470475256e-4}};
  const ShipModel model;
  for (const Case& c : cases) {
    expectNear(c.coefficient, model.machineryWeightCoefficient(c.design), 1e-9, 0);
    const double weight = model.machineryWeightCoefficient(c.design) *
                          std::pow(c.design[0] * c.design[1] * 17.2 * c.design[3], 2.0 / 3) *
                          std::pow(13.5, 3);
    expectNear(1281, weight, 1e-13, 0);
    EXPECT_EQ(9940560.0, std::round(model.machineryCost()));
  }
}

// At the reference ship's own dimensions and draught the factor gives back its displacement,
// Δ_ref = 150960 + 18269 = 169229 t, when the design floats in the reference ship's water; in
// other water the displacement of the same hull is in proportion to the densities:
// 169229 · 1.000 / 1.025 = 165101.4634 t, 169229 · 1.025 / 1.000 = 173459.725 t.
TEST(ShipModel, DisplacementFollowsTheDensityOfTheDesignsWater) {
  const struct {
    const char* name;
    double referenceDensity;
    double designDensity;
    double displacement;
  } cases[] = {
      {"both in sea water", 1.025, 1.025, 169229.0},
      {"both in fresh water", 1.000, 1.000, 169229.0},
      {"the design in fresh water", 1.025, 1.000, 169229.0 / 1.025},
      {"the reference ship in fresh water", 1.000, 1.025, 169229.0 * 1.025},
  };
  const Design reference{264, 45, 23.2, 0.8214};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ShipData data;
    data.requirements.draught = 16.9;
    data.referenceShip.waterDensity = c.referenceDensity;
    data.requirements.waterDensity = c.designDensity;
    const ShipModel model(data);
    expectNear(c.displacement, model.displacement(reference), 1e-14, 0);
    expectNear(c.displacement, model.derived(reference).displacement, 1e-14, 0);
  }
}

struct DesignCheck {
  std::string name;
  Design design;
  double objective;
  double buildingCost;
  ConstraintValues constraints;
};

TEST(ShipModel, ObjectiveCostAndConstraintsAtTheCheckDesigns) {
  const DesignCheck checks[] = {
      {"reference ship",
       {264, 45, 23.2, 0.8214},
       3.975446098,
       59127363.2,
       {0.0350161, -0.0350161, 0.0567954, 0.0429310, -0.0665909, -0.0297531, -0.0530303,
        -0.0757576, 0, 0, -0.137931, -0.120690, -0.391283, -0.0956903}},
      {"lower corner",
       {250, 45, 20, 0.5},
       4.266256958,
       55426360.87,
       {0.775158, -0.775158, 0.294532, 0.161552, -0.4, -0.691678, 0, -0.136, 0, 0, 0, -0.3, 0,
        -0.8}},
      {"upper corner",
       {284, 45, 26, 0.9},
       3.692307262,
       64256565.98,
       {-0.108457, 0.108457, -0.123421, -0.0369098, -0.0492958, 0.0601787, -0.119718, 0, 0,
        0, -0.230769, 0, -0.444444, 0}},
  };
  const ShipModel model;
  for (const DesignCheck& check : checks) {
    SCOPED_TRACE(check.name);
    expectNear(check.objective, model.objective(check.design), 1e-9, 0);
    const CostSplit cost = model.cost(check.design);
    expectNear(check.buildingCost, cost.building(), 1e-9, 0);
    // The cost is the objective times the steel cost, up to rounding.
    expectNear(cost.building(), model.objective(check.design) * cost.steel, 1e-14, 0);
    ConstraintValues g{};
    model.constraints(check.design, g);
    for (int j = 0; j < kConstraintCount; ++j) {
      SCOPED_TRACE("constraint " + std::to_string(j));
      expectNear(check.constraints[j], g[j], kCheckRelTol, kCheckAbsTol);
    }
    // The equality's two halves are exact negatives; a design on a bound gives exactly 0.
    EXPECT_EQ(-g[0], g[1]);
    for (int j = kFirstBoundConstraint; j < kConstraintCount; ++j) {
      if (check.constraints[j] == 0) {
        EXPECT_EQ(0.0, g[j]);
      }
    }
  }
}

TEST(ShipModel, OneEntryIsTheSameBitsAsTheWholeVector) {
  // Designs away from round numbers, where any change in the order of operations would
  // show in the last bits.
  const Design designs[] = {{264.0000001, 45.0, 23.2000003, 0.8214},
                            {273.8983, 45.0, 22.1565, 0.5014},
                            {250.0001, 44.999, 20.0, 0.90001}};
  ShipData changed;
  changed.requirements.deadweight = 120000.0;
  changed.bounds.depth = {21.5, 25.25};
  for (const ShipModel& model : {ShipModel(), ShipModel(changed)}) {
    for (const Design& x : designs) {
      ConstraintValues g{};
      model.constraints(x, g);
      for (int j = 0; j < kConstraintCount; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(g[j], model.constraint(j, x));
      }
    }
  }
}

// A difference or a corner takes the powers it leaves from a neighbour: wherever a law made a
// power take a coordinate that powersMoved keeps, the kept power would be a stale one.
TEST(ShipModel, PowersMovedAlongOneCoordinateAreThoseOfTheMovedDesign) {
  const Design designs[] = {{264.0000001, 45.0, 23.2000003, 0.8214},
                            {273.8983, 44.1, 22.1565, 0.5014}};
  constexpr double kMove = 0.001;  // the differences' step
  for (MachineryLaw law :
       {MachineryLaw::kConstant, MachineryLaw::kAdmiralty, MachineryLaw::kAdmiraltyFitted}) {
    ShipData data;
    data.model.machinery = law;
    const ShipModel model(data);
    for (const Design& x : designs) {
      for (int i = 0; i < kDesignVariables; ++i) {
        for (double step : {kMove, -kMove}) {
          SCOPED_TRACE(std::to_string(static_cast<int>(law)) + " coordinate " +
                       std::to_string(i));
          Design moved = x;
          moved[i] += step;
          const ShipModel::PowersOf<double> kept = model.powersMoved(model.powersAt(x), moved, i);
          const ShipModel::PowersOf<double> fresh = model.powersAt(moved);
          EXPECT_EQ(fresh.length, kept.length);
          EXPECT_EQ(fresh.power, kept.power);
          EXPECT_EQ(fresh.volume, kept.volume);
        }
      }
    }
  }
}

TEST(ShipModel, BoundConstraintsUseTheDataBounds) {
  ShipData data;
  data.bounds.length = {240.0, 300.0};
  data.bounds.blockCoefficient = {0.6, 0.85};
  const ShipModel model(data);
  const Design x{240, 45, 26, 0.85};
  ConstraintValues g{};
  model.constraints(x, g);
  EXPECT_EQ(0.0, g[6]);                       // 240 / 240 − 1
  EXPECT_EQ(1 - 300.0 / 240.0, g[7]);         // −0.25
  EXPECT_EQ(20.0 / 26 - 1, g[10]);            // the built-in depth bounds stay
  EXPECT_EQ(0.6 / 0.85 - 1, g[12]);
  EXPECT_EQ(0.0, g[13]);                      // on its upper bound
}

TEST(ShipModel, ReferenceCostSplitsIntoSteelOutfitAndMachinery) {
  const ShipModel model;
  const CostSplit cost = model.cost({264, 45, 23.2, 0.8214});
  expectNear(14873139.2, cost.steel, 1e-14, 0);    // 972.8 × 15289
  expectNear(34313664, cost.outfit, 1e-14, 0);     // 20256 × 1694
  expectNear(9940560, cost.machinery, 1e-14, 0);   // 7760 × 1281
}

// A ship whose design draught is the reference ship's: at the reference ship's L, B, Cb the
// design then displaces exactly the reference ship's 169229 t, by the calibration of the
// displacement factor, and the admiralty law's displacement term is 1.
ShipData admiraltyShip(double speed, double referenceSpeed) {
  ShipData data;
  data.model.machinery = MachineryLaw::kAdmiralty;
  data.requirements.draught = 16.9;
  data.requirements.serviceSpeed = speed;
  data.referenceShip.serviceSpeed = referenceSpeed;
  return data;
}

TEST(ShipModel, AdmiraltyMachineryFollowsSpeedAndDisplacement) {
  const Design reference{264, 45, 23.2, 0.8214};
  struct Case {
    std::string name;
    ShipData data;
    Design design;
    double displacement;
    double machineryWeight;  // 1281 t × (Δ / 169229)^(2/3) × (V / V_ref)³
  };
  const Case cases[] = {
      {"the reference ship itself", admiraltyShip(13.5, 13.5), reference, 169229.0, 1281.0},
      // (15 / 13.5)³ = 1000 / 729
      {"at 15 knots", admiraltyShip(15.0, 13.5), reference, 169229.0, 1281.0 * 1000 / 729},
      // A reference ship that made 12 knots: (13.5 / 12)³ = 729 / 512
      {"the reference ship's speed", admiraltyShip(13.5, 12.0), reference, 169229.0,
       1281.0 * 729 / 512},
      // Eight times the block coefficient displaces eight times as much, and 8^(2/3) = 4.
      {"eight times the displacement", admiraltyShip(13.5, 13.5),
       {264, 45, 23.2, 8 * 0.8214}, 8 * 169229.0, 4 * 1281.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ShipModel model(c.data);
    expectNear(c.displacement, model.displacement(c.design), 1e-14, 0);
    expectNear(c.machineryWeight, model.machineryWeight(c.design), 1e-14, 0);
    expectNear(c.machineryWeight / 1281.0 * 17682.666666666668, model.power(c.design), 1e-14,
               0);
    expectNear(7760 * c.machineryWeight, model.cost(c.design).machinery, 1e-14, 0);
    // The weight balance carries the same machinery: (steel + outfit + machinery + 160000) / Δ.
    const double steel = 15289.0 * std::pow(c.design[0] / 264, 1.6) *
                         (c.design[1] + c.design[2]) / (45 + 23.2);
    const double outfit = 1694.0 * c.design[0] * c.design[1] / (264 * 45);
    expectNear((steel + outfit + c.machineryWeight + 160000) / c.displacement - 1,
               model.weightBalance(c.design), 1e-13, 0);
  }
}

TEST(ShipModel, DerivedQuantitiesOfTheReferenceShip) {
  // At its own draught and speed the reference ship gives its own figures back: Δ = 150960 +
  // 18269, the weights of the reference ship, the deadweight Δ − lightship = 169229 − 18264.
  for (MachineryLaw law : {MachineryLaw::kConstant, MachineryLaw::kAdmiralty}) {
    SCOPED_TRACE(static_cast<int>(law));
    ShipData data = admiraltyShip(13.5, 13.5);
    data.model.machinery = law;
    const DerivedQuantities d = ShipModel(data).derived({264, 45, 23.2, 0.8214});
    expectNear(169229, d.displacement, 1e-14, 0);
    expectNear(15289, d.steelWeight, 1e-14, 0);
    expectNear(1694, d.outfitWeight, 1e-14, 0);
    expectNear(1281, d.machineryWeight, 1e-14, 0);
    expectNear(18264, d.lightship, 1e-14, 0);
    expectNear(150965, d.deadweight, 1e-12, 0);
    expectNear(169380, d.capacity, 1e-14, 0);
    expectNear(23.2 - 16.9, d.freeboard, 1e-14, 0);
    expectNear(53048.0 / 3, d.power, 1e-14, 0);
    expectNear(0.1364577673, d.froudeNumber, 1e-9, 0);
    expectNear(264 / 45.0, d.lengthBreadthRatio, 1e-15, 0);
    expectNear(45 / 23.2, d.breadthDepthRatio, 1e-15, 0);
    expectNear(45 / 16.9, d.breadthDraughtRatio, 1e-15, 0);
  }
}

TEST(ShipModel, ConstantMachineryIgnoresTheReferenceSpeed) {
  ShipData data;
  data.referenceShip.serviceSpeed = 10.0;
  data.requirements.serviceSpeed = 16.0;
  const ShipModel model(data);
  const Design x{270, 45, 24, 0.7};
  EXPECT_EQ(data.referenceShip.power, model.power(x));
  EXPECT_EQ(model.machineryCost(), model.cost(x).machinery);
  EXPECT_EQ(9940560.0, std::round(model.cost(x).machinery));
}

TEST(ShipModel, BlockCoefficientLimitAtTheChosenLength) {
  // Fn = 13.5 · 0.5144 / √(9.81 L); limit = 0.7 + 0.125 atan((23 − 100 Fn) / 4).
  const auto limitAt = [](double length) {
    const double fn = 13.5 * 0.5144 / std::sqrt(9.81 * length);
    return 0.7 + 0.125 * std::atan((23 - 100 * fn) / 4);
  };
  ShipData designLength;
  designLength.model.froudeLength = FroudeLength::kDesign;
  const ShipModel atReference;
  const ShipModel atDesign(designLength);
  for (double length : {250.0, 264.0, 284.0}) {
    SCOPED_TRACE(length);
    const Design x{length, 45, 24, 0.8};
    expectNear(0.8458391745, atReference.blockCoefficientLimit(x), 1e-10, 0);
    expectNear(limitAt(length), atDesign.blockCoefficientLimit(x), 1e-15, 0);
    expectNear(13.5 * 0.5144 / std::sqrt(9.81 * length), atDesign.froudeNumberAt(x), 1e-15, 0);
    expectNear(1 - limitAt(length) / 0.8, atDesign.blockCoefficientConstraint(x), 1e-14, 0);
  }
  // At 284 m the Froude number is 0.1315652…, the limit 0.8481024…: a longer ship may be
  // fuller.
  EXPECT_GT(atDesign.blockCoefficientLimit({284, 45, 24, 0.8}),
            atReference.blockCoefficientLimit({284, 45, 24, 0.8}));
}

}  // namespace
}  // namespace shipopt::detail
