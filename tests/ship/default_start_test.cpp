#include "ship/default_start.h"

#include <gtest/gtest.h>

#include <limits>

namespace shipopt::detail {
namespace {

// Each expected start is the middle of its bounds worked by hand; the arithmetic is exact for
// these values, so the comparison is too.
TEST(DefaultStart, IsTheMiddleOfEachBoundAndAFixedVariablesValue) {
  const double kLargest = std::numeric_limits<double>::max();
  const double kAwkward = 0.1 + 0.2;  // 0.30000000000000004: kept to the bit when fixed
  const struct {
    const char* name;
    DesignBounds bounds;
    Design expected;
  } cases[] = {
      // [250, 284], [45, 45], [20, 26], [0.5, 0.9]: 267, the fixed 45, 23, 0.7.
      {"built-in ship", DesignBounds{}, {267.0, 45.0, 23.0, 0.5 + 0.4 / 2}},
      {"every variable fixed",
       {{300.0, 300.0}, {50.0, 50.0}, {kAwkward, kAwkward}, {0.8, 0.8}},
       {300.0, 50.0, kAwkward, 0.8}},
      // (l + u) / 2 would overflow to infinity here.
      {"bounds near the largest double",
       {{kLargest / 2, kLargest}, {1.0, 3.0}, {1.0, 3.0}, {0.5, 0.5}},
       {kLargest / 2 + kLargest / 4, 2.0, 2.0, 0.5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, defaultDesign(c.bounds));
  }
}

}  // namespace
}  // namespace shipopt::detail
