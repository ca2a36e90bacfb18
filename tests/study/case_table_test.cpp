/*
 * Checks how CSV text becomes study cases, in two stages. The text is parsed and its header mapped
 * to columns, where a fault refuses the whole table; then a record's fields are turned into a
 * Case, where a bad value is recorded as that case's refusal and the table stays good. The tests
 * go through two helpers, one stopping at the table and one going on to a single case, and compare
 * refusals as exact text including file, line and column.
 */
#include "study/case_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shipopt::detail {
namespace {

// Stands in for the ship-data registry, so that these tests hold whatever keys it grows.
bool knownKey(std::string_view key) {
  return key == "requirements.deadweight" || key == "bounds.length.upper";
}

CaseTable tableOf(const std::string& text) {
  return caseTableFrom(parseCsv(text, "s.csv"), "s.csv", knownKey);
}

Case onlyCase(const std::string& text) {
  const CaseTable table = tableOf(text);
  EXPECT_TRUE(table.ok) << table.message;
  EXPECT_EQ(table.records.size(), 1u);
  if (!table.ok || table.records.size() != 1) return {};
  return caseFromFields(table.columns, table.records[0].fields, 7, table.name);
}

TEST(CaseTable, EveryColumnSetsItsValue) {
  const Case c = onlyCase(
      "case,length,breadth,depth,block_coefficient,penalty,gamma,violation_tolerance,"
      "direction_tolerance,qp,metric,objective,max_passes,ship,requirements.deadweight,"
      "bounds.length.upper\n"
      "big one,270.5,45,23.25,0.8,1e3,0.5,1e-6,2.5E-4,exact, bfgs ,cost,40,a b.toml,155000,"
      "290\n");
  EXPECT_EQ(c.row, 7u);
  EXPECT_EQ(c.label, "big one");
  // Fatal, because the lines below dereference these four values.
  ASSERT_TRUE(c.start[0] && c.start[1] && c.start[2] && c.start[3]);
  EXPECT_EQ(*c.start[0], 270.5);
  EXPECT_EQ(*c.start[1], 45.0);
  EXPECT_EQ(*c.start[2], 23.25);
  EXPECT_EQ(*c.start[3], 0.8);
  EXPECT_EQ(c.penalty, 1000.0);
  EXPECT_EQ(c.gamma, 0.5);
  EXPECT_EQ(c.violationTolerance, 1e-6);
  EXPECT_EQ(c.directionTolerance, 2.5e-4);
  EXPECT_EQ(c.qp, "exact");
  EXPECT_EQ(c.metric, "bfgs");
  EXPECT_EQ(c.objective, "cost");
  EXPECT_EQ(c.maxPasses, 40);
  EXPECT_EQ(c.shipFile, "a b.toml");
  ASSERT_EQ(c.shipData.size(), 2u);
  EXPECT_EQ(c.shipData[0].key, "requirements.deadweight");
  EXPECT_EQ(c.shipData[0].value, 155000.0);
  EXPECT_EQ(c.shipData[1].key, "bounds.length.upper");
  EXPECT_EQ(c.shipData[1].value, 290.0);
  EXPECT_EQ(c.startIndex, kNoStart);
  EXPECT_TRUE(c.refusal.empty()) << c.refusal;
  // One input is kept per column, as written: the eleventh still has the blanks that were trimmed
  // from metric above.
  EXPECT_EQ(c.inputs.size(), 16u);
  EXPECT_EQ(c.inputs[10], " bfgs ");
}

TEST(CaseTable, EmptyCellsTakeTheDefault) {
  // Blanks and a tab count as empty, and the header's " depth " is trimmed to a known name.
  const Case c = onlyCase("length, depth ,qp,max_passes,requirements.deadweight,case\n ,,,\t,,\n");
  EXPECT_TRUE(c.refusal.empty()) << c.refusal;
  for (const auto& value : c.start) EXPECT_FALSE(value);
  EXPECT_FALSE(c.qp);
  EXPECT_FALSE(c.maxPasses);
  EXPECT_TRUE(c.shipData.empty());
  EXPECT_EQ(c.label, "");
}

// The column in a refusal counts characters, not fields: in "a,long" the second field starts at 3.
// With two bad cells only the first is reported.
TEST(CaseTable, ABadValueRefusesOnlyItsCase) {
  const struct {
    const char* name;
    std::string text;
    std::string refusal;
  } cases[] = {
      {"word for a number", "case,length\na,long\n",
       "s.csv:2:3: length: 'long' is not a finite number"},
      {"infinity", "gamma\ninf\n", "s.csv:2:1: gamma: 'inf' is not a finite number"},
      {"not a number", "requirements.deadweight\nnan\n",
       "s.csv:2:1: requirements.deadweight: 'nan' is not a finite number"},
      {"trailing text", "penalty\n10 t\n", "s.csv:2:1: penalty: '10 t' is not a finite number"},
      {"two signs", "penalty\n+-10\n", "s.csv:2:1: penalty: '+-10' is not a finite number"},
      {"hexadecimal", "penalty\n0x10\n", "s.csv:2:1: penalty: '0x10' is not a finite number"},
      {"comma decimal", "depth\n\"23,2\"\n", "s.csv:2:1: depth: '23,2' is not a finite number"},
      {"negative pass count", "max_passes\n-1\n",
       "s.csv:2:1: max_passes: '-1' is not a whole number from 0 up"},
      {"fractional pass count", "max_passes\n2.5\n",
       "s.csv:2:1: max_passes: '2.5' is not a whole number from 0 up"},
      {"first of two faults", "length,depth\nx,y\n",
       "s.csv:2:1: length: 'x' is not a finite number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(onlyCase(c.text).refusal, c.refusal);
  }
}

TEST(CaseTable, NumbersReadInEveryUsualForm) {
  const struct {
    std::string cell;
    double value;
  } cases[] = {{"1", 1.0},         {"+2.5", 2.5}, {"-0.125", -0.125}, {"1e5", 1e5},
               {"1.5E+02", 150.0}, {" 7 ", 7.0},  {".5", 0.5},        {"3.", 3.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    // The cell is quoted, so the blanks around 7 are trimmed even inside quotes.
    const Case parsed = onlyCase("gamma\n\"" + c.cell + "\"\n");
    EXPECT_TRUE(parsed.refusal.empty()) << parsed.refusal;
    EXPECT_EQ(parsed.gamma, c.value);
  }
}

// A position points at the start of the raw field, blanks included: in "gamma,case, gamma" the
// repeat is at 12, where the blank stands. The hint 'requirements.service_speed' is a name
// knownKey rejects, so hints do not come from that predicate.
TEST(CaseTable, RefusesAHeaderItCannotMap) {
  const struct {
    const char* name;
    std::string text;
    std::string message;
  } cases[] = {
      {"unknown column", "case,lenght\n", "s.csv:1:6: unknown column 'lenght'; did you mean 'length'?"},
      {"unknown ship key", "requirements.speed\n",
       "s.csv:1:1: unknown column 'requirements.speed'; did you mean "
       "'requirements.service_speed'?"},
      {"repeated column", "gamma,case, gamma\n", "s.csv:1:12: column 'gamma' given twice"},
      {"nameless column", "case,,gamma\n", "s.csv:1:6: a column without a name"},
      {"reader fault passes through", "case\n\"x\n", "s.csv:2:1: a quoted field that never closes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CaseTable table = tableOf(c.text);
    EXPECT_FALSE(table.ok);
    EXPECT_EQ(table.message, c.message);
  }
}

}  // namespace
}  // namespace shipopt::detail
