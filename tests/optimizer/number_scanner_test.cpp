/*
 * Runs NumberScanner over string streams and checks the status and the value of each read. One
 * scanner stays on one stream, so successive calls take successive items, integers and reals
 * mixed, until kEnd. The second argument says whether a separator or the end must follow the item:
 * with true "12abc" is refused, with false "0.001junk" gives 0.001. The value comes back through
 * the first argument.
 */
#include "optimizer/number_scanner.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using Status = NumberScanner::Status;

// After an optional sign, 0x means base 16 and a leading 0 means base 8, so 016 is 8 + 6 = 14.
TEST(NumberScanner, IntegersTakeTheirBaseFromThePrefix) {
  struct Case {
    std::string text;
    Status status;
    // Compared only in kOk rows; in the others the 0 is a filler.
    int value;
  };
  const Case cases[] = {
      {"14", Status::kOk, 14},
      {"  \t\n\v\f\r+14", Status::kOk, 14},
      {"-3", Status::kOk, -3},
      {"0x0E", Status::kOk, 14},
      {"0XfF", Status::kOk, 255},
      {"016", Status::kOk, 14},
      {"0", Status::kOk, 0},
      {"-0x10", Status::kOk, -16},
      {"000000000000016", Status::kOk, 14},      // 15 characters
      {"0000000000000016", Status::kNotANumber, 0},  // 16
      {"+00000000000016", Status::kOk, 14},       // the sign counts
      {"fourteen", Status::kNotANumber, 0},
      {"0x", Status::kNotANumber, 0},
      {"08", Status::kNotANumber, 0},  // 8 is no octal digit
      {"14.0", Status::kNotANumber, 0},
      {"+", Status::kNotANumber, 0},
      {"2147483647", Status::kOk, 2147483647},
      {"-2147483648", Status::kOk, -2147483647 - 1},
      {"2147483648", Status::kOutOfRange, 0},
      {"   ", Status::kEnd, 0},
      {"", Status::kEnd, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("'" + c.text + "'");
    std::istringstream in(c.text);
    NumberScanner scanner(in);
    // No row expects -99, so a read that reports kOk without storing a value fails.
    int value = -99;
    EXPECT_EQ(c.status, scanner.readInteger(value, true));
    if (c.status == Status::kOk) {
      EXPECT_EQ(c.value, value);
    }
  }
}

TEST(NumberScanner, RealsAreDecimalsWithAnOptionalExponent) {
  struct Case {
    std::string text;
    Status status;
    double value;
  };
  const Case cases[] = {
      {"23.2", Status::kOk, 23.2},
      {"-0.5", Status::kOk, -0.5},
      {"+.5", Status::kOk, 0.5},
      {"5.", Status::kOk, 5},
      {"1e-3", Status::kOk, 0.001},
      {"1E+2", Status::kOk, 100},
      {"264", Status::kOk, 264},
      {"0.8214000000000000000000001", Status::kOk, 0.8214},      // 27 characters
      {"0.82140000000000000000000001", Status::kNotANumber, 0},  // 28
      {".", Status::kNotANumber, 0},
      {"e5", Status::kNotANumber, 0},
      {"1e", Status::kNotANumber, 0},
      {"1.2.3", Status::kNotANumber, 0},
      {"inf", Status::kNotANumber, 0},
      {"nan", Status::kNotANumber, 0},
      {"0x1p3", Status::kNotANumber, 0},
      {"1e999", Status::kOutOfRange, 0},
      {"12abc", Status::kNotANumber, 0},
      {"", Status::kEnd, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("'" + c.text + "'");
    std::istringstream in(c.text);
    NumberScanner scanner(in);
    double value = -99;
    EXPECT_EQ(c.status, scanner.readReal(value, true));
    if (c.status == Status::kOk) {
      // The comparison is exact: the scanner must arrive at the same double as the compiler does
      // for the literal.
      EXPECT_EQ(c.value, value);
    }
    if (c.status != Status::kOk) {
      // A failed read leaves the caller's variable as it was, also when the number is well formed
      // but out of range, as 1e999 is.
      EXPECT_EQ(-99, value);
    }
  }
}

TEST(NumberScanner, LastItemNeedsNoSeparator) {
  std::istringstream in("0.001junk");
  NumberScanner scanner(in);
  double value = 0;
  EXPECT_EQ(Status::kOk, scanner.readReal(value, false));
  EXPECT_EQ(0.001, value);
}

TEST(NumberScanner, ItemsFollowEachOther) {
  std::istringstream in("4\n14 264\t45");
  NumberScanner scanner(in);
  int a = 0, b = 0;
  double c = 0, d = 0;
  EXPECT_EQ(Status::kOk, scanner.readInteger(a, true));
  EXPECT_EQ(Status::kOk, scanner.readInteger(b, true));
  EXPECT_EQ(Status::kOk, scanner.readReal(c, true));
  EXPECT_EQ(Status::kOk, scanner.readReal(d, true));
  // d is passed again although it holds a result: the read at the end must leave its 45 alone.
  EXPECT_EQ(Status::kEnd, scanner.readReal(d, true));
  EXPECT_EQ(4, a);
  EXPECT_EQ(14, b);
  EXPECT_EQ(264, c);
  EXPECT_EQ(45, d);
}

}  // namespace
