/*
 * Checks how studies are built from a CSV table or from grid axes, and how caseAt turns a row
 * number back into a case. Spread starts multiply the base cases, with the start varying fastest,
 * and add a start column to the inputs. Errors that spoil a whole study come back as a message
 * from the build, while a bad value in one table row is kept as that case's refusal.
 */
#include "study/study.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shipopt::detail {
namespace {

bool knownKey(std::string_view key) { return key == "requirements.deadweight"; }

// Follows a table's full path: parse the text, match its columns to keys, then build the study.
// The default spread adds neither starts nor a start column.
Study tableStudy(const std::string& text, const StartSpread& spread = {}) {
  StudyBuild build =
      studyFromTable(caseTableFrom(parseCsv(text, "s.csv"), "s.csv", knownKey), spread);
  EXPECT_TRUE(build.ok) << build.message;
  return std::move(build.study);
}

TEST(Study, TableRowsAreCasesInFileOrder) {
  const Study study = tableStudy("case,gamma\na,1\nb,\nc,x\n");
  ASSERT_EQ(study.size(), 3u);
  EXPECT_EQ(study.inputColumns(), (std::vector<std::string>{"case", "gamma"}));
  const Case b = study.caseAt(1);
  EXPECT_EQ(b.row, 1u);
  EXPECT_EQ(b.label, "b");
  // An empty cell leaves the value unset instead of making it zero, and the input text stays
  // empty.
  EXPECT_FALSE(b.gamma);
  EXPECT_EQ(b.inputs, (std::vector<std::string>{"b", ""}));
  EXPECT_EQ(study.caseAt(2).refusal, "s.csv:4:3: gamma: 'x' is not a finite number");
}

TEST(Study, SpreadStartsMultiplyEveryCaseBaseSlowest) {
  const int starts = 3;
  const Study study = tableStudy("case,requirements.deadweight\na,100\nb,200\n", {starts, 11});
  const std::vector<UnitPoint> points = latinHypercube(starts, 11);
  ASSERT_EQ(study.size(), 6u);
  EXPECT_EQ(study.inputColumns(),
            (std::vector<std::string>{"case", "requirements.deadweight", "start"}));
  const char* labels[] = {"a", "a", "a", "b", "b", "b"};
  for (std::size_t row = 0; row < study.size(); ++row) {
    SCOPED_TRACE(row);
    const Case c = study.caseAt(row);
    EXPECT_EQ(c.row, row);
    EXPECT_EQ(c.label, labels[row]);
    // Row 4 of 6 has 4 / 3 = 1 and 4 % 3 = 1: the second base case, b, with its second start. Both
    // base cases use the same three unit points.
    EXPECT_EQ(c.startIndex, static_cast<int>(row % starts));
    EXPECT_EQ(c.unitStart, points[row % starts]);
    EXPECT_EQ(c.inputs.back(), std::to_string(row % starts));
  }
}

TEST(Study, GridPointsAreCases) {
  std::vector<GridAxis> axes(2);
  ASSERT_TRUE(caseColumnFor("requirements.deadweight", knownKey, axes[0].column));
  axes[0].first = 100;
  axes[0].last = 300;
  axes[0].count = 3;
  ASSERT_TRUE(caseColumnFor("gamma", knownKey, axes[1].column));
  // The count of this axis stays at its default of 1, which fits its equal ends; the size is 3 · 1
  // · 2 = 6.
  axes[1].first = 0.5;
  axes[1].last = 0.5;
  StudyBuild build = studyFromGrid(axes, {2, 1});
  ASSERT_TRUE(build.ok) << build.message;
  ASSERT_EQ(build.study.size(), 6u);
  const Case c = build.study.caseAt(5);  // the third grid point, second start
  ASSERT_EQ(c.shipData.size(), 1u);
  EXPECT_EQ(c.shipData[0].value, 300.0);
  EXPECT_EQ(c.gamma, 0.5);
  EXPECT_EQ(c.startIndex, 1);
  EXPECT_EQ(c.inputs, (std::vector<std::string>{"300", "0.5", "1"}));
}

TEST(Study, StartsAloneSpreadTheDefaultCase) {
  // Without axes the grid has a single point, so four starts make four cases.
  StudyBuild build = studyFromGrid({}, {4, 2});
  ASSERT_TRUE(build.ok) << build.message;
  ASSERT_EQ(build.study.size(), 4u);
  EXPECT_EQ(build.study.caseAt(3).unitStart, latinHypercube(4, 2)[3]);
}

TEST(Study, RefusesWhatCannotBeAStudy) {
  std::vector<GridAxis> twice(2);
  caseColumnFor("gamma", knownKey, twice[0].column);
  caseColumnFor("gamma", knownKey, twice[1].column);
  EXPECT_EQ(studyFromGrid(twice).message, "--grid gamma given twice");
  EXPECT_EQ(studyFromGrid({}, {-1, 0}).message, "--starts must be from 0 to 100000");
  EXPECT_EQ(studyFromGrid({}, {kMaxStarts + 1, 0}).message, "--starts must be from 0 to 100000");
  std::vector<GridAxis> huge(5);
  // Each count fits an int, but the product does not fit a 64-bit row number, so the build has to
  // notice the overflow while multiplying.
  for (GridAxis& axis : huge) axis.count = 1 << 20;  // 2¹⁰⁰ points
  // Distinct names keep the refusal of repeated keys from answering first.
  for (int i = 0; i < 5; ++i) huge[i].column.name = "axis" + std::to_string(i);
  EXPECT_EQ(studyFromGrid(huge).message, "the grid has too many points to number");
  // The table's own error passes through studyFromTable unchanged, so a caller needs to check only
  // the last step.
  EXPECT_EQ(studyFromTable(caseTableFrom(parseCsv("x\n", "s.csv"), "s.csv", knownKey)).message,
            "s.csv:1:1: unknown column 'x'");
}

}  // namespace
}  // namespace shipopt::detail
