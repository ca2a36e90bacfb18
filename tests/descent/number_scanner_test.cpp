/*
 * Pins down how NumberScanner turns the text of a stream into integers and reals, one item per
 * call. The tables run each text through a fresh scanner and compare the status, and the value
 * where the status is kOk. The second argument of both read calls decides whether a separator or
 * the end must follow the number. Two stream buffers defined here supply what a string cannot, a
 * source without an end and one that fails.
 */
#include "descent/number_scanner.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>

namespace shipopt::detail {

namespace {

using Status = NumberScanner::Status;

TEST(NumberScanner, IntegersTakeTheirBaseFromThePrefix) {
  struct Case {
    std::string text;
    Status status;
    int value;
  };
  // The length limit applies to the characters, not to the value: sixteen are refused although
  // octal 16 is only 14. 2147483648 is well formed but one past the largest 32-bit int, hence
  // kOutOfRange instead of kNotANumber.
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
    // No row expects -99, so a scanner that returns kOk without storing a result fails the
    // comparison below. The zeros in the other rows' value column are not compared.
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
  // The 27-character row still equals 0.8214 exactly, because its last digit adds 1e-25, far below
  // the spacing of doubles there. strtod may set ERANGE for the subnormal 1e-310 as well as for
  // 1e-400, so errno alone cannot separate the accepted row from the refused one.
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
      {"1e-400", Status::kOutOfRange, 0},  // below the smallest subnormal: strtod gives 0
      {"0e-400", Status::kOk, 0},          // exactly 0, however it is written
      {"1e-310", Status::kOk, 1e-310},     // subnormal, but not 0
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
      EXPECT_EQ(c.value, value);
    }
    if (c.status != Status::kOk) {
      // A read that does not return kOk must leave the caller's variable untouched.
      EXPECT_EQ(-99, value);
    }
  }
}

TEST(NumberScanner, LastItemNeedsNoSeparator) {
  std::istringstream in("0.001junk");
  NumberScanner scanner(in);
  double value = 0;
  // With false the number may stop at the j; with true such a tail is refused, as 12abc is above.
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
  // Finds no item, and d is still expected to be 45 below, so reaching the end must not overwrite
  // it.
  EXPECT_EQ(Status::kEnd, scanner.readReal(d, true));
  EXPECT_EQ(4, a);
  EXPECT_EQ(14, b);
  EXPECT_EQ(264, c);
  EXPECT_EQ(45, d);
}

// A prefix, then one character without end, counting what is taken after the prefix.
// Reading from a FIFO that never ends looks the same to the scanner.
class EndlessSource : public std::streambuf {
 public:
  EndlessSource(std::string prefix, char c) : prefix_(std::move(prefix)), c_(c) {}
  long takenAfterPrefix() const { return taken_; }

 protected:
  int_type underflow() override { return traits_type::to_int_type(next()); }
  // No get area is ever set, so a peek goes through underflow and a character taken goes through
  // here. The base class's uflow would advance a get pointer that does not exist.
  int_type uflow() override {
    // Fetched before at_ moves; afterwards next() would already give the following character.
    const char c = next();
    if (at_ < prefix_.size()) {
      ++at_;
    } else {
      ++taken_;
    }
    return traits_type::to_int_type(c);
  }

 private:
  char next() const { return at_ < prefix_.size() ? prefix_[at_] : c_; }

  std::string prefix_;
  std::string::size_type at_ = 0;
  char c_;
  long taken_ = 0;
};

// The whole run of digits was once collected before the length limit was applied, so that a
// long token cost its length in memory and an endless one never ended. Each part of an item
// stops one character past the item's limit.
TEST(NumberScanner, AnEndlessTokenIsRefusedOnePastItsLimit) {
  struct Case {
    std::string prefix;
    bool integer;
    long taken;  // digits taken from the endless part
  };
  const long integerLimit = NumberScanner::kMaxIntegerChars;
  const long realLimit = NumberScanner::kMaxRealChars;
  // With an integer limit of 15, sixteen sevens are taken. The sign, the base prefix, the point
  // and the e sit in the finite prefix and do not lower the count.
  const Case cases[] = {
      {"", true, integerLimit + 1},    {"0x", true, integerLimit + 1},
      {"-0", true, integerLimit + 1},  {"", false, realLimit + 1},
      {"1.", false, realLimit + 1},    {"1e", false, realLimit + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix + (c.integer ? " integer" : " real"));
    // 7 is a digit in octal, decimal and hexadecimal, so no prefix in the table lets the run end
    // before the limit does.
    EndlessSource source(c.prefix, '7');
    std::istream in(&source);
    NumberScanner scanner(in);
    int whole = 0;
    double real = 0;
    const Status status =
        c.integer ? scanner.readInteger(whole, true) : scanner.readReal(real, true);
    EXPECT_EQ(Status::kNotANumber, status);
    // One character past the limit is enough to tell a token that is too long from one that just
    // fits, so the count must match exactly.
    EXPECT_EQ(c.taken, source.takenAfterPrefix());
  }
}

// A source that fails on its first read, as reading a folder does.
class FailingSource : public std::streambuf {
 protected:
  int_type underflow() override {
    // The exception is built from a message alone, so errno is what carries EIO to the check of
    // scanner.error().
    errno = EIO;
    throw std::ios_base::failure("read failed");
  }
};

TEST(NumberScanner, AFailedReadIsNotTheEndOfTheText) {
  FailingSource source;
  std::istream in(&source);
  NumberScanner scanner(in);
  int value = 0;
  EXPECT_EQ(Status::kReadError, scanner.readInteger(value, true));
  EXPECT_EQ(EIO, scanner.error());
}

TEST(NumberScanner, AByteOrderMarkIsSkippedOnlyWhenWhole) {
  struct Case {
    std::string text;
    Status status;
  };
  // The literals are split after the mark because a hex escape takes in every hex digit that
  // follows: \xBF4 would be one escape, too large for a char.
  const Case cases[] = {
      {"\xEF\xBB\xBF" "4 14", Status::kOk},
      {"\xEF\xBB\xBF", Status::kEnd},
      {"\xEF\xBB" "4 14", Status::kNotANumber},
      {"\xEF" "4 14", Status::kNotANumber},
      {"\xBB\xBF" "4 14", Status::kNotANumber},
      {" \xEF\xBB\xBF" "4 14", Status::kNotANumber},  // only at the very start
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::istringstream in(c.text);
    NumberScanner scanner(in);
    scanner.skipByteOrderMark();
    int value = 0;
    EXPECT_EQ(c.status, scanner.readInteger(value, true));
    if (c.status == Status::kOk) {
      EXPECT_EQ(4, value);
    }
  }
}

}  // namespace

}  // namespace shipopt::detail
