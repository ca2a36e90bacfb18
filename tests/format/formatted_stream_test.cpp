/*
 * Checks the text FormattedStream writes in two ways: tables of expected strings, and a comparison
 * of formatDouble with std::snprintf over some twenty thousand values. The digit tests call the
 * static formatDouble directly. The stream tests write into a std::ostringstream and compare the
 * whole text at the end, so padding that lands on the wrong item shows up as well. Fixed notation,
 * show-point and precision stay in force from item to item, while a width is used up by the next
 * item or line end. The setters return the stream, so settings and output can be chained.
 */
#include "format/formatted_stream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace shipopt::detail {

namespace {

struct DoubleCase {
  std::string name;
  double value;
  // True asks for fixed notation as %f does, false for the general form of %g, which drops
  // trailing zeros unless showPoint is set: 45 gives "45" or "45.0000".
  bool fixed;
  bool showPoint;
  // Decimals in fixed notation, significant digits in the general form; the rows with 20 and 40
  // both act as 15.
  int precision;
  std::string expected;
};

// Exponents have at least three digits, so 1.5e7 reads 1.5e+007, while 1e100 already has three and
// gets no extra zero. At precision 0 the value 2.5 lies exactly between 2 and 3 and goes to the
// even 2.
TEST(FormattedStream, DoublesAsPrintfWithThreeExponentDigits) {
  const DoubleCase cases[] = {
      {"default general", 4.03224, false, false, 6, "4.03224"},
      {"integral general", 45, false, false, 6, "45"},
      {"six significant", 274.0301, false, false, 6, "274.03"},
      {"large exponent", 1.5e7, false, false, 6, "1.5e+007"},
      {"small exponent", 2e-5, false, false, 6, "2e-005"},
      {"three-digit exponent kept", 1e100, false, false, 6, "1e+100"},
      {"negative exponent value", -3.25e-12, false, false, 6, "-3.25e-012"},
      {"general showpoint", 45, false, true, 6, "45.0000"},
      {"general showpoint exponent", 1.5e7, false, true, 6, "1.50000e+007"},
      {"fixed showpoint", 45, true, true, 4, "45.0000"},
      {"fixed rounds", 123.456789, true, true, 4, "123.4568"},
      {"fixed large", 59127363.2, true, true, 4, "59127363.2000"},
      // Texts of 63, 64 and 106 characters, around the converter's small buffer (from
      // Python's '%.4f', which rounds the exact binary value as printf does).
      {"fixed 63 characters", 1e57, true, true, 4,
       "1000000000000000048346692115553659057528394845890514255872.0000"},
      {"fixed 64 characters", 1e59, true, true, 4,
       "99999999999999997168788049560464200849936328366177157906432.0000"},
      {"fixed 106 characters", 1e100, true, true, 4,
       "10000000000000000159028911097599180468360808563945281389781327557747838772170381060813"
       "469985856815104.0000"},
      {"fixed never uses exponent", 1.5e7, true, false, 2, "15000000.00"},
      {"negative zero", -0.0, true, true, 4, "-0.0000"},
      {"tiny negative", -0.00001, true, true, 4, "-0.0000"},
      {"precision above 15 is 15", 0.1, true, false, 20, "0.100000000000000"},
      {"precision above 15 general", 1.0 / 3, false, false, 40, "0.333333333333333"},
      {"precision 0 fixed", 2.5, true, false, 0, "2"},
  };
  for (const DoubleCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, FormattedStream::formatDouble(c.value, c.fixed, c.showPoint,
                                                        c.precision));
  }
}

// The C library's own fixed conversion, which formatDouble must match character for character.
std::string printfFixed(double value, bool showPoint, int precision) {
  // The longest text is that of the largest double negated: a sign, 309 integer digits, a point
  // and 15 decimals make 326 characters, so nothing is cut off.
  char text[512];
  // The # flag keeps the point even when no decimals follow: 2.5 at precision 0 gives "2." with it
  // and "2" without.
  std::snprintf(text, sizeof text, showPoint ? "%#.*f" : "%.*f", precision, value);
  return text;
}

TEST(FormattedStream, FixedDigitsAreTheCLibrarysForEveryValue) {
  // Ties at the last decimal (j / 32 at four decimals, halves at none) go to the even digit;
  // their neighbours one unit in the last place away do not tie. Then signed zeros,
  // subnormals, values around 2^53 and 2^64 and beyond, infinities, not a number, and random
  // bit patterns of every magnitude.
  std::vector<double> values = {0.0,
                                -0.0,
                                0.5,
                                1.5,
                                2.5,
                                -2.5,
                                0.03125,
                                -0.03125,
                                0.09375,
                                0.15625,
                                1e-5,
                                -1e-5,
                                5e-5,
                                4.9999e-5,
                                9.99995,
                                0.99999999,
                                123.456789,
                                -12.5,
                                1e-320,
                                -4.9e-324,
                                9007199254740993.0,
                                18446744073709551615.0,
                                1e19,
                                1e20,
                                1e300,
                                std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::min(),
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::nan("")};
  // Only odd j are used: 3 / 32 = 0.09375 has five decimals ending in 5 and so ties at four,
  // whereas an even j reduces to sixteenths, which need four decimals at most.
  for (int j = 1; j < 64; j += 2) values.push_back(j / 32.0);
  // The halves from 1024.5 to 1043.5 tie at precision 0, with even and odd integers below them in
  // turn: 1024.5 goes to 1024, 1025.5 to 1026.
  for (int j = 1; j < 40; j += 2) values.push_back(j / 2.0 + 1024);
  // The count is taken before the loop because the loop appends to the same vector; a test against
  // values.size() would never end.
  const std::size_t edges = values.size();
  for (std::size_t k = 0; k < edges; ++k) {
    values.push_back(std::nextafter(values[k], HUGE_VAL));
    values.push_back(std::nextafter(values[k], -HUGE_VAL));
  }
  // The seed is fixed and the standard defines this generator's sequence, so a failing value comes
  // back on every run.
  std::mt19937_64 random(7);
  for (int k = 0; k < 20000; ++k) {
    std::uint64_t bits = random();
    // Exponents mostly near 1, where a tableau's values are, the rest anywhere.
    if (k % 4 != 0) bits = (bits & 0x800fffffffffffffull) | ((1000 + bits % 60) << 52);
    double v;
    // Copying the bytes reads the pattern as a double without the aliasing violation of a pointer
    // cast.
    std::memcpy(&v, &bits, sizeof v);
    values.push_back(v);
  }
  for (double v : values) {
    for (int precision = 0; precision <= FormattedStream::kMaxPrecision; ++precision) {
      for (bool showPoint : {false, true}) {
        const std::string expected = printfFixed(v, showPoint, precision);
        // Texts are compared, not numbers, so -0 differs from 0 and a nan can match. ASSERT stops
        // at the first mismatch instead of reporting hundreds of thousands of combinations.
        ASSERT_EQ(expected, FormattedStream::formatDouble(v, true, showPoint, precision))
            << "precision " << precision;
      }
    }
  }
}

TEST(FormattedStream, WidthPadsOnlyTheNextItem) {
  std::ostringstream sink;
  FormattedStream out(sink);
  out.setWidth(5) << 42;
  out << 7;
  out.setWidth(4) << "ab";
  out << "c";
  out.setWidth(3) << 'x';
  out.setWidth(2) << "long text";
  EXPECT_EQ("   427  abc  xlong text", sink.str());
}

// The line end takes the width of 10 as an item would: nine spaces and the newline make ten
// characters. The second endLine has no width pending and adds a bare newline.
TEST(FormattedStream, PendingWidthPadsTheLineEnd) {
  std::ostringstream sink;
  FormattedStream out(sink);
  out.setFixed(true).setShowPoint(true).setPrecision(4).setWidth(10).endLine();
  out << "Building Cost = " << 59127363.2;
  out.endLine();
  EXPECT_EQ("         \nBuilding Cost = 59127363.2000\n", sink.str());
}

TEST(FormattedStream, FlagsAndPrecisionPersist) {
  std::ostringstream sink;
  FormattedStream out(sink);
  out << 264.0 << ' ';
  out.setFixed(true).setShowPoint(true).setPrecision(4);
  out << 264.0 << ' ' << 0.7 << ' ' << 3;
  EXPECT_EQ("264 264.0000 0.7000 3", sink.str());
}

// The width of 8 is a minimum: 123.4568 fills it exactly, and 1234.5000 is written whole with nine
// characters. A negative value that rounds to zero keeps its sign.
TEST(FormattedStream, TableauFieldsAsTheDumpWritesThem) {
  struct FieldCase {
    double value;
    std::string expected;
  };
  const FieldCase cases[] = {{0, "  0.0000"},      {1, "  1.0000"},
                             {-1, " -1.0000"},     {-12.5, "-12.5000"},
                             {123.456789, "123.4568"}, {1234.5, "1234.5000"},
                             {-0.00001, " -0.0000"}};
  for (const FieldCase& c : cases) {
    std::ostringstream sink;
    FormattedStream out(sink);
    out.setFixed(true).setShowPoint(true).setPrecision(4).setWidth(8) << c.value;
    EXPECT_EQ(c.expected, sink.str());
  }
}

}  // namespace

}  // namespace shipopt::detail
