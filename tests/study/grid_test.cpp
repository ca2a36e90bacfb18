/*
 * Checks grid axes from their text, KEY=FIRST:LAST:COUNT, to the fields of each grid point.
 * parseGridAxis turns a text into an axis or a fault, the axis gives its values by index, and
 * gridPointCount and gridPointFields number the combinations of several axes. Values are compared
 * exactly, because a value that is slightly off would be a different case.
 */
#include "study/grid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shipopt::detail {
namespace {

// Answers only for the dotted ship-data keys. Names such as gamma and length are accepted without
// it, while gama, known to neither side, is refused.
bool knownKey(std::string_view key) {
  return key == "requirements.deadweight" || key == "requirements.service_speed";
}

// Uses EXPECT because ASSERT cannot stand in a function that returns a value. After a failed parse
// the test is marked failed but goes on with whatever axis the parse holds.
GridAxis axisOf(const std::string& text) {
  const GridAxisParse parse = parseGridAxis(text, knownKey);
  EXPECT_TRUE(parse.ok()) << static_cast<int>(parse.fault);
  return parse.axis;
}

std::vector<std::string> pointTexts(const std::vector<GridAxis>& axes, std::size_t point) {
  std::vector<std::string> texts;
  for (const CsvField& field : gridPointFields(axes, point)) texts.push_back(field.text);
  return texts;
}

TEST(Grid, AxisValuesAreEvenlySpacedWithExactEnds) {
  const struct {
    std::string text;
    std::vector<double> values;
  } cases[] = {
      // (200000 − 100000) / 10 = 10000, exact in binary.
      {"requirements.deadweight=100000:200000:11",
       {100000, 110000, 120000, 130000, 140000, 150000, 160000, 170000, 180000, 190000, 200000}},
      {"requirements.service_speed=12:16:5", {12, 13, 14, 15, 16}},
      {"gamma=1:0:3", {1, 0.5, 0}},
      {"length=250:250:1", {250}},
      // 0.1 + 2 · 0.1 is 0.30000000000000004; the last value is the given 0.3.
      {"gamma=0.1:0.3:3", {0.1, 0.2, 0.3}},
      // LAST − FIRST, 2e308, is past the largest double. −1e308 · (1 − t) + 1e308 · t at
      // t = ¼, ½, ¾ rounds to the doubles of the decimals written here.
      {"penalty=-1e308:1e308:5", {-1e308, -5e307, 0, 5e307, 1e308}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const GridAxis axis = axisOf(c.text);
    // Must stop the test on a mismatch, since the loop below indexes the expected values by the
    // axis's own count.
    ASSERT_EQ(axis.count, static_cast<int>(c.values.size()));
    for (int i = 0; i < axis.count; ++i) EXPECT_EQ(axis.value(i), c.values[i]) << "index " << i;
  }
}

TEST(Grid, RefusesAxesItCannotRun) {
  // The key is reported as soon as there is an equals sign, with the blanks around it removed;
  // without one it stays empty. A count of 1 is refused only when the ends differ: 1:2:1 is a
  // fault, while 250:250:1 above is a valid axis.
  const struct {
    std::string text;
    GridFault fault;
    std::string key;
  } cases[] = {
      {"requirements.deadweight", GridFault::kNotKeyRange, ""},
      {"gamma=1:2", GridFault::kNotKeyRange, "gamma"},
      {"gamma=1:2:3:4", GridFault::kNotKeyRange, "gamma"},
      {" gama =1:2:3", GridFault::kUnknownKey, "gama"},
      {"qp=1:2:3", GridFault::kNotNumeric, "qp"},
      {"max_passes=1:9:3", GridFault::kNotNumeric, "max_passes"},
      {"gamma=a:2:3", GridFault::kNotFinite, "gamma"},
      {"gamma=1:inf:3", GridFault::kNotFinite, "gamma"},
      {"gamma=1:2:0", GridFault::kBadCount, "gamma"},
      {"gamma=1:2:2.5", GridFault::kBadCount, "gamma"},
      {"gamma=1:2:1", GridFault::kUnequalSingle, "gamma"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const GridAxisParse parse = parseGridAxis(c.text, knownKey);
    EXPECT_EQ(parse.fault, c.fault);
    EXPECT_EQ(parse.key, c.key);
  }
}

TEST(Grid, PointsRunTheFirstAxisSlowest) {
  const std::vector<GridAxis> axes = {axisOf("requirements.deadweight=1:2:2"),
                                      axisOf("gamma=0:1:3"),
                                      axisOf("requirements.service_speed=5:6:2")};
  ASSERT_EQ(gridPointCount(axes), 12u);
  // Three nested loops, written out: deadweight outermost, speed innermost.
  std::vector<std::vector<std::string>> expected;
  for (const char* deadweight : {"1", "2"}) {
    for (const char* gamma : {"0", "0.5", "1"}) {
      for (const char* speed : {"5", "6"}) expected.push_back({deadweight, gamma, speed});
    }
  }
  // Point 7 of these 2 · 3 · 2 points is 1 · 6 + 0 · 2 + 1, which picks deadweight 2, gamma 0 and
  // speed 6.
  for (std::size_t p = 0; p < expected.size(); ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(pointTexts(axes, p), expected[p]);
  }
}

TEST(Grid, WholeValuesAreWrittenOutBesideTheirNeighbours) {
  // 100000 and 200000 have shorter exponent forms (1e+05, 2e+05) that 110000 has not.
  const std::vector<GridAxis> axes = {axisOf("requirements.deadweight=100000:200000:11")};
  EXPECT_EQ(pointTexts(axes, 0), std::vector<std::string>{"100000"});
  EXPECT_EQ(pointTexts(axes, 1), std::vector<std::string>{"110000"});
  EXPECT_EQ(pointTexts(axes, 10), std::vector<std::string>{"200000"});
}

TEST(Grid, ValuesAreWrittenToReadBackExactly) {
  // 1/3 needs sixteen digits; fewer would move the case.
  const std::vector<GridAxis> axes = {axisOf("gamma=0:1:4")};
  EXPECT_EQ(pointTexts(axes, 1), std::vector<std::string>{"0.3333333333333333"});
  EXPECT_EQ(std::stod(pointTexts(axes, 2)[0]), 2.0 / 3.0);
}

TEST(Grid, NoAxesMakeOnePoint) {
  // The product over no axes is 1, so a study without a grid still has one case to run.
  EXPECT_EQ(gridPointCount({}), 1u);
  EXPECT_TRUE(gridPointFields({}, 0).empty());
}

}  // namespace
}  // namespace shipopt::detail
