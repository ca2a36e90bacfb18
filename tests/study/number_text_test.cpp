#include "study/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace shipopt::detail {
namespace {

// Whole numbers below 10^15 are written out (every one of them is a double, exactly); the rest
// keep the shortest form, exponent and all. Each text reads back to the value it came from.
TEST(NumberText, ShortestRoundTripWithoutExponentsForWholeNumbersOrASignedZero) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {100000.0, "100000"},  // the shortest form is 1e+05
      {110000.0, "110000"},
      {-2000000.0, "-2000000"},
      {999999999999999.0, "999999999999999"},
      {1e15, "1e+15"},
      {0.0, "0"},
      {-0.0, "0"},
      {0.1, "0.1"},
      {2.5e-7, "2.5e-07"},
      {0.1 + 0.2, "0.30000000000000004"},
      {17682.666666666668, "17682.666666666668"},
      {1e300, "1e+300"},
      {-1.5, "-1.5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string text = formatNumber(c.value);
    EXPECT_EQ(c.text, text);
    EXPECT_EQ(c.value, std::stod(text));
  }
}

}  // namespace
}  // namespace shipopt::detail
