#include "plot/run_plot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace shipopt::detail {
namespace {

// The value of the constraint named `name` at (lengths[i], blockCoefficients[k]).
double at(const DesignSpaceGrid& grid, const std::string& name, size_t i, size_t k) {
  for (const GridConstraint& c : grid.constraints) {
    if (c.name == name) return c.values[k * grid.lengths.size() + i];
  }
  ADD_FAILURE() << "no constraint " << name;
  return 0.0;
}

// Lengths 240 to 300 m in steps of 1 m, block coefficients 0.45 to 1.05 in steps of
// 0.01: lengths[i] = 240 + i, blockCoefficients[k] = 0.45 + 0.01 k.
DesignSpaceGrid unitStepGrid(const ShipModel& model, int constraints, const Design& held) {
  return designSpaceGrid(ObjectiveFunction(model, Objective::kCostRatio), constraints, held,
                        {240, 300}, {0.45, 1.05}, 61);
}

TEST(DesignSpaceGrid, BoundariesLieWhereTheirFormulasPutThem) {
  const ShipModel model;
  const DesignSpaceGrid grid = unitStepGrid(model, kConstraintCount, {284, 45, 26, 0.8});
  ASSERT_EQ(61u, grid.lengths.size());
  ASSERT_EQ(61u * 61u, grid.objective.size());
  EXPECT_EQ(45, grid.breadth);
  EXPECT_EQ(26, grid.depth);
  const struct {
    const char* name;
    size_t feasibleI, feasibleK, infeasibleI, infeasibleK;
  } cases[] = {
      // Cb B / L ≤ 0.15 at B = 45: Cb ≤ L / 300, so 0.90 at 270 m.
      {"fullness Cb B / L", 30, 44, 30, 46},
      {"length <= 284", 43, 20, 45, 20},
      {"length >= 250", 11, 20, 9, 20},
      {"block coefficient <= 0.9", 20, 44, 20, 46},
      {"block coefficient >= 0.5", 20, 6, 20, 4},
      // The optimum that SciPy and NLopt agree on, (284, 45, 26, 0.8023889), closes the
      // weight balance: a fuller hull displaces more than the weights, a finer one less. The
      // equality is drawn from its first half, weights <= displacement.
      {"weight balance", 44, 36, 44, 35},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_LT(at(grid, c.name, c.feasibleI, c.feasibleK), 0.0);
    EXPECT_GT(at(grid, c.name, c.infeasibleI, c.infeasibleK), 0.0);
  }
}

TEST(DesignSpaceGrid, DrawsTheUsedConstraintsThatVaryInThePlane) {
  const ShipModel model;
  const Design held{284, 45, 26, 0.8};
  std::vector<std::string> names;
  for (const GridConstraint& c : unitStepGrid(model, kConstraintCount, held).constraints) {
    names.push_back(c.name);
  }
  // The freeboard and the bounds of breadth and depth are one value over the plane: left out.
  // The weight balance's two halves are the one equality.
  const std::vector<std::string> expected = {"weight balance",
                                             "capacity",
                                             "fullness Cb B / L",
                                             "block coefficient (Watson-Gilfillan)",
                                             "length >= 250",
                                             "length <= 284",
                                             "block coefficient >= 0.5",
                                             "block coefficient <= 0.9"};
  EXPECT_EQ(expected, names);
  for (const GridConstraint& c : unitStepGrid(model, kConstraintCount, held).constraints) {
    EXPECT_EQ(c.name == "weight balance", c.equality) << c.name;
  }
  EXPECT_EQ(4u, unitStepGrid(model, 6, held).constraints.size());
  EXPECT_EQ(0u, unitStepGrid(model, 0, held).constraints.size());
  // With one constraint the weight balance is the inequality it is in the problem.
  const DesignSpaceGrid half = unitStepGrid(model, 1, held);
  ASSERT_EQ(1u, half.constraints.size());
  EXPECT_EQ("weight balance (weights <= displacement)", half.constraints[0].name);
  EXPECT_FALSE(half.constraints[0].equality);

  ShipData data;
  data.bounds.length = {200, 225};
  names.clear();
  for (const GridConstraint& c : unitStepGrid(ShipModel(data), 8, held).constraints) {
    names.push_back(c.name);
  }
  EXPECT_EQ("length >= 200", names[4]);
  EXPECT_EQ("length <= 225", names[5]);

  // A length fixed by its bounds is an equality of the plane too: one line, not two shadings.
  ShipData fixedLength;
  fixedLength.bounds.length = {270, 270};
  names.clear();
  for (const GridConstraint& c : unitStepGrid(ShipModel(fixedLength), 8, held).constraints) {
    if (c.equality) names.push_back(c.name);
  }
  EXPECT_EQ((std::vector<std::string>{"weight balance", "length fixed"}), names);
}

TEST(RunFigure, WindowsHoldTheBoundsAndEveryDesign) {
  const ShipData data;  // L in [250, 284], Cb in [0.5, 0.9]
  OptimizeResult result;
  result.design = {270, 45, 24, 0.8};
  PassRecord pass;
  pass.design = {290, 45, 24, 0.7};  // beyond the upper length bound
  result.history = {pass};
  const Design start{240, 45, 23, NAN};  // a block coefficient that is not a number is skipped
  // Spans 240..290 and 0.5..0.9, each widened by 6 % of itself on both sides.
  const Span lengths = lengthWindow(data, result, start);
  EXPECT_DOUBLE_EQ(240 - 3, lengths.low);
  EXPECT_DOUBLE_EQ(290 + 3, lengths.high);
  const Span blocks = blockCoefficientWindow(data, result, start);
  EXPECT_DOUBLE_EQ(0.5 - 0.024, blocks.low);
  EXPECT_DOUBLE_EQ(0.9 + 0.024, blocks.high);

  // A fixed length, and every design on it, still gets a window: 2 % of the length.
  ShipData fixed;
  fixed.bounds.length = {250, 250};
  result.design[0] = 250;
  result.history.clear();
  const Span narrow = lengthWindow(fixed, result, {250, 45, 23, 0.8});
  EXPECT_DOUBLE_EQ(245, narrow.low);
  EXPECT_DOUBLE_EQ(255, narrow.high);
}

TEST(RunFigure, CarriesThePassesThePathAndTheSettings) {
  const ShipModel model;
  Problem problem;
  problem.design = {264, 45, 23.2, 0.8214};
  problem.constraintCount = 6;
  problem.penalty = 2.5;
  problem.gamma = 0.5;
  problem.violationTolerance = 1e-3;
  problem.directionTolerance = 2e-3;
  OptimizeResult result;
  for (int p = 1; p <= 2; ++p) {
    PassRecord pass;
    pass.pass = p;
    pass.design = {264.0 + p, 45, 23.0 + p, 0.8 + 0.25 * p};
    pass.objective = 4.0 - 0.1 * p;
    pass.maxViolation = 0.05 / p;
    pass.directionLength = 0.5 / p;
    pass.stepSize = 1.0 / p;
    pass.penalty = 2.5 * p;
    result.history.push_back(pass);
  }
  result.design = result.history.back().design;
  const RunFigure figure = runFigureOf(model, problem, Objective::kCostRatio, result);
  ASSERT_EQ(2u, figure.passes.size());
  EXPECT_EQ(3.9, figure.passes[0].objective);
  EXPECT_EQ(0.025, figure.passes[1].maxViolation);
  EXPECT_EQ(0.25, figure.passes[1].directionLength);
  EXPECT_EQ(0.5, figure.passes[1].stepSize);
  EXPECT_EQ(5.0, figure.passes[1].penalty);
  EXPECT_EQ(2.5, figure.initialPenalty);
  // Pass 0, the reference ship as the start: its cost ratio, worked from the cost split as
  // below, and its largest violation of the first six constraints, the capacity's
  // 179000 / 169380 − 1 = 0.0567954 at the reference ship's own dimensions.
  EXPECT_NEAR(3.975446098, figure.startObjective, 1e-9);
  EXPECT_NEAR(0.0567954, figure.startViolation, 1e-7);
  EXPECT_EQ(1e-3, figure.violationTolerance);
  EXPECT_EQ(2e-3, figure.directionTolerance);
  // The path runs from the start through each accepted design; L and Cb only.
  ASSERT_EQ(3u, figure.path.size());
  EXPECT_EQ(264, figure.path[0].length);
  EXPECT_EQ(0.8214, figure.path[0].blockCoefficient);
  EXPECT_EQ(266, figure.path[2].length);
  EXPECT_EQ(1.3, figure.path[2].blockCoefficient);
  EXPECT_EQ(264, figure.start.length);
  EXPECT_EQ(266, figure.final.length);
  // Breadth and depth held at the final design's.
  EXPECT_EQ(45, figure.grid.breadth);
  EXPECT_EQ(25, figure.grid.depth);
  EXPECT_EQ(4u, figure.grid.constraints.size());
  EXPECT_EQ("", runFigureProblem(figure));
}

}  // namespace
TEST(DesignSpaceGrid, ContoursAreThoseOfTheObjectiveTheRunMinimised) {
  // Lengths 254..274 in steps of 1 m: sample 10 is the reference ship's 264 m. Neither
  // objective depends on the block coefficient (the machinery cost is fixed).
  const ShipModel model;
  const Design held{264, 45, 23.2, 0.8214};
  const struct {
    Objective kind;
    double atReference;  // the objective at (264, 45, 23.2)
    double tolerance;
  } cases[] = {
      // The cost ratio there: (34313664 + 9940560) / 14873139.2 + 1, worked from the cost split.
      {Objective::kCostRatio, 3.975446098, 1e-9},
      // The building cost scaled by the reference ship's own: 1 at the reference ship.
      {Objective::kBuildingCost, 1.0, 1e-15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(objectiveName(c.kind));
    const DesignSpaceGrid grid = designSpaceGrid(ObjectiveFunction(model, c.kind), 0, held,
                                                 {254, 274}, {0.80, 0.84}, 21);
    ASSERT_EQ(264.0, grid.lengths[10]);
    for (std::size_t k = 0; k < grid.blockCoefficients.size(); ++k) {
      EXPECT_NEAR(c.atReference, grid.objective[k * grid.lengths.size() + 10], c.tolerance);
    }
  }
}

}  // namespace shipopt::detail
