#include "descent/line_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace shipopt::detail {
namespace {

// Φ(x) = x₀² on a direction d = (−1, 0, 0, 0) from x₀ = 8, so ‖d‖ = 1 and the trial at t
// is x₀ = 8 − 10 t. With Φ(x) = 64 and β = 1 the test asks (8 − 10 t)² ≤ 64 − t:
//   t = 1:    4          ≤ 63      accepted at once
// From x₀ = 1 (Φ = 1): t = 1 gives 81, t = ½ gives 16, t = ¼ gives 2.25, t = ⅛ gives 0.0625
// ≤ 1 − ⅛: accepted at the fourth trial.
TEST(LineSearch, HalvesUntilTheDescentTestHolds) {
  struct Case {
    const char* name;
    double start;
    double expectedStep;
    int expectedTrials;
  };
  const Case cases[] = {{"at once", 8.0, 1.0, 1}, {"after three halvings", 1.0, 0.125, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> seen;
    const auto phi = [&seen](const Design& x) {
      seen.push_back(x[0]);
      return x[0] * x[0];
    };
    const Design x{c.start, 1, 2, 3};
    const LineSearchSummary s =
        lineSearch(x, {-1, 0, 0, 0}, 1.0, c.start * c.start, 1.0, phi);
    EXPECT_TRUE(s.accepted);
    EXPECT_EQ(c.expectedStep, s.stepSize);
    EXPECT_EQ(c.expectedTrials, s.trials);
    EXPECT_EQ(c.start - 10 * c.expectedStep, s.trial[0]);
    EXPECT_EQ((std::vector<double>{1, 2, 3}),
              (std::vector<double>{s.trial[1], s.trial[2], s.trial[3]}));
    EXPECT_EQ(s.trial[0] * s.trial[0], s.descentFunction);
    EXPECT_EQ(static_cast<std::size_t>(c.expectedTrials), seen.size());
  }
}

TEST(LineSearch, TheTrialMovesAlongTheUnitDirection) {
  // d = (3, 4, 0, 0), ‖d‖ = 5: the first trial lies 10 along (0.6, 0.8).
  const LineSearchSummary s = lineSearch(
      {0, 0, 0, 0}, {3, 4, 0, 0}, 5.0, 1.0, 0.0, [](const Design&) { return 0.0; });
  ASSERT_TRUE(s.accepted);
  EXPECT_EQ(1.0, s.stepSize);
  EXPECT_EQ(6.0, s.trial[0]);
  EXPECT_EQ(8.0, s.trial[1]);
}

TEST(LineSearch, ANotANumberDescentFunctionIsNeverAccepted) {
  // t halves from 1 through the smallest subnormal 2^−1074 to 0: 1075 trials at powers of
  // two, and the trial at t = 0 is refused as well.
  const LineSearchSummary s =
      lineSearch({1, 1, 1, 1}, {1, 0, 0, 0}, 1.0, 1.0, 0.0,
                 [](const Design&) { return std::numeric_limits<double>::quiet_NaN(); });
  EXPECT_FALSE(s.accepted);
  EXPECT_EQ(0.0, s.stepSize);
  EXPECT_EQ(1076, s.trials);
}

}  // namespace
}  // namespace shipopt::detail
