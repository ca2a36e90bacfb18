#include "report/result_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace shipopt::detail {
namespace {

// Every presenter marks a constraint by this view, so a value at each edge of the tolerance,
// and one that is no number, is marked once here.
TEST(ResultView, MarksEachConstraintByItsValueAndNoNumberAsNeither) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* name;
    double g;
    bool active;
    bool violated;
  } cases[] = {{"zero", 0.0, true, false},
               {"at the upper edge", kActiveTolerance, true, false},
               {"at the lower edge", -kActiveTolerance, true, false},
               {"past the upper edge", 2 * kActiveTolerance, false, true},
               {"well inside", -0.5, false, false},
               {"no number", nan, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OptimizeResult result;
    result.constraintCount = 3;
    result.constraints[2] = c.g;
    const ResultView view = resultView(result, ShipData{});
    EXPECT_EQ(view.constraints[2].active, c.active);
    EXPECT_EQ(view.constraints[2].violated, c.violated);
  }
}

TEST(ResultView, OnlyGivenMultipliersAreKnownAndAnEqualityNeedsBoth) {
  OptimizeResult result;
  result.constraintCount = 10;  // the weight balance (0, 1) and the built-in breadth (8, 9)
  result.multipliers = {0.25, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 3.0};  // u_9 not given
  result.constraints[4] = std::numeric_limits<double>::quiet_NaN();
  const ResultView view = resultView(result, ShipData{});
  EXPECT_TRUE(view.constraints[8].known);
  EXPECT_EQ(view.constraints[8].multiplier, 3.0);
  EXPECT_FALSE(view.constraints[9].known);
  ASSERT_EQ(view.equalities.size(), 2u);
  EXPECT_EQ(view.equalities[0].pair.first, 0);
  EXPECT_TRUE(view.equalities[0].known);
  EXPECT_EQ(view.equalities[0].multiplier, -0.75);  // u_0 − u_1
  EXPECT_EQ(view.equalities[1].pair.first, 8);
  EXPECT_FALSE(view.equalities[1].known);
  // A constraint value that is no number makes the largest violation none either.
  EXPECT_TRUE(std::isnan(view.largestViolation));
}

}  // namespace
}  // namespace shipopt::detail
