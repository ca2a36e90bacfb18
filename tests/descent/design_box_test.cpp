#include "descent/design_box.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "descent/optimizer.h"

namespace shipopt::detail {
namespace {

// The bound rows of the built-in ship (length [250, 284], breadth 45, depth [20, 26], Cb
// [0.5, 0.9]) at x = (240, 45, 27, 0.7), with the derivatives of lower/x − 1 and 1 − upper/x:
// a = −lower/x² and upper/x². The row a·d ≤ a·(bound − x) is the step bound itself:
//   length lower  a = −250/240²     d ≥ 10        (the ratio's linearisation asked d ≥ 9.6)
//   length upper  a = 284/240²      d ≤ 44        (… d ≤ 37.2)
//   depth upper   a = 26/27²        d ≤ −1
TEST(DesignBox, BoundRowsAreBoundsOnTheStepWithTheConstraintsNormals) {
  const ShipData ship;
  const Design x{240, 45, 27, 0.7};
  QpData data;
  data.numVars = kDesignVariables;
  data.numCons = kConstraintCount;
  data.conGrad.assign(kDesignVariables, std::vector<double>(kConstraintCount, 0.0));
  data.conRhs.assign(kConstraintCount, 0.0);
  const double lower[] = {250, 45, 20, 0.5};
  const double upper[] = {284, 45, 26, 0.9};
  for (int i = 0; i < kDesignVariables; ++i) {
    data.conGrad[i][kFirstBoundConstraint + 2 * i] = -lower[i] / (x[i] * x[i]);
    data.conGrad[i][kFirstBoundConstraint + 2 * i + 1] = upper[i] / (x[i] * x[i]);
  }
  data.conRhs[0] = 0.25;  // a requirement's row is left as it is
  DesignBox(ship, kConstraintCount).boundStep(data, x);
  EXPECT_EQ(0.25, data.conRhs[0]);
  for (int i = 0; i < kDesignVariables; ++i) {
    SCOPED_TRACE(i);
    const int j = kFirstBoundConstraint + 2 * i;
    // d_i at which each row holds with equality: the bound minus x_i
    EXPECT_NEAR(lower[i] - x[i], data.conRhs[j] / data.conGrad[i][j], 1e-12 * upper[i]);
    EXPECT_NEAR(upper[i] - x[i], data.conRhs[j + 1] / data.conGrad[i][j + 1], 1e-12 * upper[i]);
  }
  EXPECT_NEAR(10.0, data.conRhs[6] / data.conGrad[0][6], 1e-12);
  EXPECT_NEAR(44.0, data.conRhs[7] / data.conGrad[0][7], 1e-12);
  EXPECT_NEAR(-1.0, data.conRhs[11] / data.conGrad[2][11], 1e-12);
}

TEST(DesignBox, ClipsOntoTheBoundsTheProblemUses) {
  const ShipData ship;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* name;
    int m;
    Design x;
    Design inside;
  } cases[] = {
      {"all fourteen", kConstraintCount, {300, 44, 19, 0.95}, {284, 45, 20, 0.9}},
      {"inside, bit for bit", kConstraintCount, {283.99999999999994, 45, 20.000000000000004, 0.5},
       {283.99999999999994, 45, 20.000000000000004, 0.5}},
      {"lower length bound only", 7, {300, 44, 19, 0.95}, {300, 44, 19, 0.95}},
      {"lower length bound only, below it", 7, {200, 44, 19, 0.95}, {250, 44, 19, 0.95}},
      {"no bounds", 6, {-1, 0, 1e9, 2}, {-1, 0, 1e9, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DesignBox box(ship, c.m);
    EXPECT_EQ(c.inside, box.clipped(c.x));
    EXPECT_TRUE(box.contains(box.clipped(c.x)));
  }
  const Design clippedNan = DesignBox(ship, kConstraintCount).clipped({nan, 45, 20, 0.5});
  EXPECT_TRUE(std::isnan(clippedNan[0]));
  EXPECT_FALSE(DesignBox(ship, kConstraintCount).contains({nan, 45, 20, 0.5}));
}

// The ship of 20 000 t deadweight from the reference start ended with status 3 at a
// block coefficient of 0.4146, below its lower bound 0.5: the linearised ratio 0.5/Cb − 1 let
// the step pass it (from 250, 45, 20, 0.5 it ended with status 5). Now no design after the
// first pass leaves the bounds, in either metric, and the run from either start gives the
// verdict (which may come before any pass is kept): at the smallest hull the bounds allow, the
// displacement still exceeds the weights.
TEST(DesignBox, NoExactRunLeavesItsBounds) {
  ShipData ship;
  ship.requirements.deadweight = 20000.0;
  const DesignBox box(ship, kConstraintCount);
  for (Metric metric : {Metric::kIdentity, Metric::kBfgs}) {
    SCOPED_TRACE(metricName(metric));
    OptimizeOptions options;
    options.method = SubproblemMethod::kExact;
    options.metric = metric;
    options.maxPasses = 10000;
    const OptimizeResult r = optimize(ship, Problem{}, options);
    for (const PassRecord& record : r.history) {
      EXPECT_TRUE(box.contains(record.design)) << "pass " << record.pass;
    }
    EXPECT_TRUE(box.contains(r.design));
    EXPECT_EQ(RunEnd::kInfeasible, r.end) << r.message;
  }
}

}  // namespace
}  // namespace shipopt::detail
