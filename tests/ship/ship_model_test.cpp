#include "ship/ship_model.h"

#include <gtest/gtest.h>

#include <array>
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "optimizer/optimizer.h"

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
  EXPECT_EQ(17682.666666666668, model.refPower);
  // Each coefficient gives its reference weight back at the reference ship.
  expectNear(15289, model.steelWeightCoefficient * std::pow(264, 1.6) * (45 + 23.2), 1e-14, 0);
  expectNear(1694, model.outfitWeightCoefficient * 264 * 45, 1e-14, 0);
  expectNear(169380, model.capacityCoefficient * 264 * 45 * 23.2, 1e-14, 0);
}

TEST(ShipModel, GlobalStartsWithNoDesign) {
  // Nothing has evaluated a design before this test's first setDesign elsewhere in this
  // binary: the design fields come from static zero initialisation.
  EXPECT_EQ(0.0, shipModel.length);
  EXPECT_EQ(0.0, shipModel.breadth);
  EXPECT_EQ(0.0, shipModel.depth);
  EXPECT_EQ(0.0, shipModel.blockCoefficient);
  EXPECT_EQ(0.0, shipModel.machineryWeightCoefficient);
  EXPECT_NEAR(0.1364577673, shipModel.froudeNumber, 1e-10);
}

TEST(ShipModel, MachineryWeightIsTheSameAtEveryDesign) {
  struct Case {
    std::array<double, 4> design;
    double coefficient;
  };
  const Case cases[] = {{{264, 45, 23.2, 0.8214}, 1.711123806e-4},
                        {{250, 45, 20, 0.5}, 2.470475256e-4}};
  for (const Case& c : cases) {
    ShipModel model;
    model.setDesign(c.design[0], c.design[1], c.design[2], c.design[3]);
    expectNear(c.coefficient, model.machineryWeightCoefficient, 1e-9, 0);
    const double weight = model.machineryWeightCoefficient *
                          std::pow(c.design[0] * c.design[1] * 17.2 * c.design[3], 2.0 / 3) *
                          std::pow(13.5, 3);
    expectNear(1281, weight, 1e-13, 0);
    EXPECT_EQ(9940560.0, std::round(model.machineryCost()));
  }
}

TEST(ShipModel, SecondSetDesignReplacesOnlyTheDesign) {
  ShipModel model;
  model.setDesign(264, 45, 23.2, 0.8214);
  const ShipModel before = model;
  model.setDesign(250, 44, 20, 0.5);
  EXPECT_EQ(250, model.length);
  EXPECT_EQ(44, model.breadth);
  EXPECT_EQ(20, model.depth);
  EXPECT_EQ(0.5, model.blockCoefficient);
  EXPECT_NE(before.machineryWeightCoefficient, model.machineryWeightCoefficient);
  EXPECT_EQ(before.steelWeightCoefficient, model.steelWeightCoefficient);
  EXPECT_EQ(before.displacementFactor, model.displacementFactor);
  EXPECT_EQ(before.froudeNumber, model.froudeNumber);
}

struct DesignCheck {
  std::string name;
  std::array<double, 4> design;
  double objective;
  double buildingCost;
  std::array<double, 14> constraints;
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
  for (const DesignCheck& check : checks) {
    SCOPED_TRACE(check.name);
    std::ostringstream sink;
    FormattedStream out(sink);
    Optimizer optimizer(out);
    optimizer.numVars = 4;
    optimizer.numCons = 14;
    expectNear(check.objective, optimizer.evaluateObjective(check.design.data()), 1e-9, 0);
    shipModel.setDesign(check.design[0], check.design[1], check.design[2], check.design[3]);
    expectNear(check.buildingCost, shipModel.buildingCost(), 1e-9, 0);
    // The cost is the objective times the steel cost, up to rounding.
    expectNear(shipModel.buildingCost(), shipModel.objective() * shipModel.steelCost(), 1e-14,
               0);
    optimizer.evaluateConstraints(check.design.data());
    for (int j = 0; j < 14; ++j) {
      SCOPED_TRACE("constraint " + std::to_string(j));
      expectNear(check.constraints[j], optimizer.constraintValues[j], kCheckRelTol,
                 kCheckAbsTol);
    }
    // The equality's two halves are exact negatives; a design on a bound gives exactly 0.
    EXPECT_EQ(-optimizer.constraintValues[0], optimizer.constraintValues[1]);
    for (int j = 6; j < 14; ++j) {
      if (check.constraints[j] == 0) {
        EXPECT_EQ(0.0, optimizer.constraintValues[j]);
      }
    }
  }
}

TEST(ShipModel, ReferenceCostSplitsIntoSteelOutfitAndMachinery) {
  ShipModel model;
  model.setDesign(264, 45, 23.2, 0.8214);
  expectNear(14873139.2, model.steelCost(), 1e-14, 0);    // 972.8 × 15289
  expectNear(34313664, model.outfitCost(), 1e-14, 0);     // 20256 × 1694
  expectNear(9940560, model.machineryCost(), 1e-14, 0);   // 7760 × 1281
}

TEST(ShipModel, ObjectiveEvaluationLeavesConstraintValuesAlone) {
  std::ostringstream sink;
  FormattedStream out(sink);
  Optimizer optimizer(out);
  const double design[4] = {264, 45, 23.2, 0.8214};
  optimizer.evaluateConstraints(design);
  const auto before = optimizer.constraintValues;
  const double other[4] = {250, 45, 20, 0.5};
  optimizer.evaluateObjective(other);
  EXPECT_EQ(before, optimizer.constraintValues);
  EXPECT_EQ(250, shipModel.length);
}

}  // namespace
