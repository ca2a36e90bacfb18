/*
 * Tables of inputs and their exact expected texts pin down the rounding and signs of plain figures
 * and money amounts, with each row traced under its expected text so that a failure names its row.
 */
#include "format/readable_number.h"

#include <gtest/gtest.h>

#include <cmath>

namespace shipopt::detail {
namespace {

// Each text is the value rounded by hand to three significant figures.
TEST(ReadableNumber, ThreeFiguresGroupThousandsAndDropTrailingZeros) {
  const struct {
    double value;
    const char* plain;
    // Negative values carry U+2212, not the ASCII hyphen, in both columns; zero, negative zero and
    // NaN stay unsigned here too.
    const char* withSign;
  } cases[] = {
      {266.149, "266", "+266"},
      {45.0, "45", "+45"},
      {24.626, "24.6", "+24.6"},
      {0.8458392, "0.846", "+0.846"},
      {160000.0, "160 000", "+160 000"},
      {-49812.4, "\u221249 800", "\u221249 800"},
      {999.6, "1 000", "+1 000"},  // rounds up past a thousand
      {1234567.0, "1 230 000", "+1 230 000"},
      {0.0, "0", "0"},
      {-0.0, "0", "0"},
      {std::nan(""), "not a number", "not a number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plain);
    EXPECT_EQ(c.plain, threeFigures(c.value));
    EXPECT_EQ(c.withSign, signedThreeFigures(c.value));
  }
}

TEST(ReadableNumber, MoneyIsInMillionsWhereLarge) {
  const struct {
    double value;
    // Adds a plus to positive amounts; a minus shows regardless. 1780000 with true gives +1.78 M,
    // while 466.2 stays in whole units.
    bool sign;
    const char* text;
  } cases[] = {
      {59915919.259, false, "59.9 M USD"},
      {1780000.0, true, "+1.78 M USD"},
      {-3611442.0, true, "\u22123.61 M USD"},
      {466.2, true, "+466 USD"},
      {-49812.0, true, "\u221249 800 USD"},
      {0.0, true, "0 USD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.text, moneyText(c.value, "USD", c.sign));
  }
}

}  // namespace
}  // namespace shipopt::detail
