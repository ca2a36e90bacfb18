#include "plot/axis_range.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace shipopt::detail {

namespace {

constexpr double kTol = 1e-12;

TEST(AxisRange, PadsTheSpanAndNeverCollapses) {
  struct Case {
    const char* name;
    bool logarithmic;
    std::vector<double> values;
    double low, high;
  };
  const Case cases[] = {
      {"span widened by 6 % each side", false, {1, 3, 2}, 0.88, 3.12},
      {"non-finite values ignored", false, {NAN, 1, INFINITY, 3}, 0.88, 3.12},
      {"one value gets ±1 %", false, {45}, 44.55, 45.45},
      // Middle 10.0000005, ±1 % of it.
      {"agreeing to 1e-7 counts as one value", false, {10, 10 + 1e-6}, 9.900000495, 10.100000505},
      {"zero gets ±1", false, {0, 0}, -1, 1},
      // The span 2e308 is past the largest double; its 6 %, 1.2e307, is not.
      {"ends of opposite signs near the largest double", false, {-1e308, 0, 1e308}, -1.12e308,
       1.12e308},
      {"nothing gives the unit range", false, {}, 0, 1},
      {"log span widened by 1.6 each way", true, {1e-3, 0, -2, 1}, 1e-3 / 1.6, 1.6},
      {"no positive value on a log axis", true, {0, -1}, 0.1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const shipopt::detail::AxisRange range =
        c.logarithmic ? shipopt::detail::logRange(c.values) : shipopt::detail::linearRange(c.values);
    EXPECT_NEAR(c.low, range.low, kTol * std::max(1.0, std::fabs(c.low)));
    EXPECT_NEAR(c.high, range.high, kTol * std::max(1.0, std::fabs(c.high)));
  }
}

TEST(AxisRange, CommonValueOnlyWithinAPartIn100000) {
  struct Case {
    const char* name;
    std::vector<double> values;
    bool common;
    double value;
  };
  const Case cases[] = {
      {"one value", {45, 45, NAN}, true, 45},
      // The optimal lengths of a ratio-objective grid: 1.03 mm apart, 3.6e-6 of 284 m.
      {"a millimetre on 284 m", {283.999034016814, 284.00005980095665}, true, 283.999547},
      {"zero", {0, -0.0}, true, 0},
      {"0.1 m on 284 m", {284, 284.1}, false, 0},
      {"just over 1e-5", {1, 1 + 1.1e-5}, false, 0},
      {"tiny values of opposite sign", {-1e-20, 1e-20}, false, 0},
      {"nothing finite", {NAN, INFINITY}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<double> common = shipopt::detail::commonValue(c.values);
    ASSERT_EQ(c.common, common.has_value());
    if (c.common) {
      EXPECT_NEAR(c.value, *common, 1e-6);
    }
  }
  // A spread just over the threshold is drawn as a span, padded by 6 % of it.
  const shipopt::detail::AxisRange span = shipopt::detail::linearRange({1, 1 + 2e-5});
  EXPECT_NEAR(1 - 1.2e-6, span.low, kTol);
}

TEST(AxisRange, HeadroomTakesItsShareOfTheNewHeight) {
  const shipopt::detail::AxisRange linear = shipopt::detail::withHeadroom({0, 1}, 0.2, false);
  EXPECT_NEAR(1.25, linear.high, kTol);  // the old span is 80 % of the new one
  const shipopt::detail::AxisRange log = shipopt::detail::withHeadroom({1, 10}, 0.5, true);
  EXPECT_NEAR(100, log.high, 100 * kTol);  // one decade of the two is free
  EXPECT_EQ(1, log.low);
}

}  // namespace

}  // namespace shipopt::detail
