/*
 * Checks how text, numbers and rows are written into a gnuplot script. One table of texts serves
 * two tests: the first compares the quoted literal with the one worked out by hand, the second has
 * the installed gnuplot print the literals back. The remaining tests cover numbers, which must
 * survive a round trip, and whole data blocks.
 */
#include "plot/gnuplot_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "../e2e/run_support.h"
#include "plot/gnuplot.h"

namespace shipopt::detail {

namespace {

using shipopt::detail::gnuplotString;

// literal and shown differ by more than the outer quotes: gnuplot undoes the doubled apostrophes,
// but not the replacements made while quoting. A line break in text is thus a space in both.
struct QuotingCase {
  const char* name;
  std::string text;
  std::string literal;  // the gnuplot string expected, quotes included
  std::string shown;    // what gnuplot makes of it
};

// Each literal worked by hand from gnuplot's rules for single-quoted strings: no escapes, no
// `command` substitution, no @macro expansion; '' stands for one apostrophe.
const QuotingCase kQuotingCases[] = {
    {"plain name", "freeboard", "'freeboard'", "freeboard"},
    {"apostrophe doubled", "it's", "'it''s'", "it's"},
    {"line break cannot start a command", "a\nprint 'x'", "'a print ''x'''", "a print 'x'"},
    {"carriage return, tab and DEL become spaces", "a\rb\tc\x7f", "'a b c '", "a b c "},
    {"backquotes stay text", "`echo hi`", "'`echo hi`'", "`echo hi`"},
    {"macro stays text", "@GPVAL_TERM", "'@GPVAL_TERM'", "@GPVAL_TERM"},
    {"backslash stays text, even last", "C:\\dir\\", "'C:\\dir\\'", "C:\\dir\\"},
    {"double quotes stay text", "\"q\"", "'\"q\"'", "\"q\""},
    {"CDATA end is broken", "a]]>b", "'a]] >b'", "a]] >b"},
    {"CDATA end after a third bracket", "]]]>", "']]] >'", "]]] >"},
    {"UTF-8 kept", "ε₁ ‖d‖ m³", "'ε₁ ‖d‖ m³'", "ε₁ ‖d‖ m³"},
    {"stray byte replaced",
     "a\xff"
     "b",
     "'a\xEF\xBF\xBD"
     "b'",
     "a\xEF\xBF\xBD"
     "b"},
    {"truncated sequence replaced byte by byte", "\xE2\x80", "'\xEF\xBF\xBD\xEF\xBF\xBD'",
     "\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"overlong slash replaced", "\xC0\xAF", "'\xEF\xBF\xBD\xEF\xBF\xBD'",
     "\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"surrogate replaced", "\xED\xA0\x80", "'\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD'",
     "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"empty", "", "''", ""},
};

TEST(GnuplotString, QuotesEachHostileTextAsWorkedOut) {
  for (const QuotingCase& c : kQuotingCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.literal, gnuplotString(c.text));
  }
}

TEST(GnuplotString, GnuplotPrintsEachLiteralBackAsTextAndRunsNothing) {
  shipopt::detail::GnuplotProgram gnuplot;
  ASSERT_EQ(shipopt::detail::PlotStatus::kOk, shipopt::detail::locateGnuplot(gnuplot).status);
  const std::string directory = makeTemporaryDirectory();
  const std::string marker = directory + "/ran";
  // gnuplot's print writes to standard error by default; '-' sends it to standard output, which
  // the runner collects as the picture.
  std::string script = "set print '-'\n";
  std::string expected;
  for (const QuotingCase& c : kQuotingCases) {
    script += "print " + gnuplotString(c.text) + "\n";
    expected += c.shown + "\n";
  }
  // Texts that would run a command if they escaped their quotes.
  const std::string attacks[] = {"`touch " + marker + "`", "x'\nsystem('touch " + marker + "')",
                                 "x' . system('touch " + marker + "') . '"};
  // These come after the table, so their output follows the expected text and is not compared.
  // Only the marker file tells whether one of them ran.
  for (const std::string& attack : attacks) {
    script += "print " + gnuplotString(attack) + "\n";
  }
  const shipopt::detail::GnuplotRun run = shipopt::detail::runGnuplot(gnuplot, script);
  ASSERT_EQ(shipopt::detail::PlotStatus::kOk, run.outcome.status) << run.outcome.message;
  // Position 0 means that the output begins with the expected lines, in table order.
  EXPECT_EQ(0u, run.output.find(expected));
  EXPECT_FALSE(fileExists(marker));
  std::remove(marker.c_str());
  rmdir(directory.c_str());
}

TEST(GnuplotNumber, ReadsBackToTheSameDouble) {
  // -0.0 compares equal to 0.0, so the sign is checked separately below. 5e-324 is the smallest
  // positive double, and 1/3 has no finite binary or decimal form.
  for (double value : {0.1, -0.0, 1e300, 5e-324, 3.6923072617, 284.0, 1.0 / 3}) {
    SCOPED_TRACE(value);
    const std::string text = shipopt::detail::gnuplotNumber(value);
    EXPECT_EQ(value, std::strtod(text.c_str(), nullptr));
    EXPECT_EQ(std::signbit(value), text[0] == '-');
  }
  EXPECT_EQ("NaN", shipopt::detail::gnuplotNumber(NAN));
  EXPECT_EQ("NaN", shipopt::detail::gnuplotNumber(INFINITY));
  EXPECT_EQ("0.10000000000000001", shipopt::detail::gnuplotNumber(0.1));
}

TEST(DataBlock, RowsThenTheEndMarkerWithBlankLinesForEmptyRows) {
  std::string script = "x\n";
  // The block is appended, so the "x" line stays. Numbers here have ten significant digits, as 1/3
  // shows, against seventeen from gnuplotNumber, and infinities become NaN as well.
  shipopt::detail::appendDataBlock(script, "path", {{1, 0.5}, {}, {2, NAN}, {1.0 / 3, -INFINITY}});
  EXPECT_EQ("x\n$path << EOD\n1 0.5\n\n2 NaN\n0.3333333333 NaN\nEOD\n", script);
}

}  // namespace

}  // namespace shipopt::detail
