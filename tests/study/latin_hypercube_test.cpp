/*
 * Checks the spread starting points from their raw bits to the designs made of them. Points from
 * latinHypercube are compared with a fixture file, then tested for the property that gives the
 * method its name: one point in each of count equal slices, for each coordinate. Further tests
 * cover the seeds, the bounded random draws underneath, and the steps that scale a unit point onto
 * bounds and choose a case's start.
 */
#include "study/latin_hypercube.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace shipopt::detail {
namespace {

// Hexadecimal text carries a double's bits without decimal rounding, so the comparison can be
// exact. from_chars takes no 0x prefix in this format, and the end check rejects trailing
// characters.
double fromHex(const std::string& text) {
  double value = 0.0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::hex);
  EXPECT_TRUE(error == std::errc() && end == text.data() + text.size()) << text;
  return value;
}

// expected.txt is written by generate.py beside it, from its own MT19937-64.
TEST(LatinHypercube, SameBitsAsAnIndependentGenerator) {
  // SHIPOPT_FIXTURES must be defined as a string literal, because it is joined to the path at
  // compile time.
  std::ifstream in(SHIPOPT_FIXTURES "/latin_hypercube/expected.txt");
  ASSERT_TRUE(in) << "missing fixture";
  std::map<std::pair<int, std::uint64_t>, std::vector<UnitPoint>> expected;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    int count = 0;
    std::uint64_t seed = 0;
    int point = 0;
    std::string value[kDesignVariables];
    fields >> count >> seed >> point >> value[0] >> value[1] >> value[2] >> value[3];
    ASSERT_TRUE(fields) << line;
    auto& points = expected[{count, seed}];
    // The lines of one count and seed must number their points 0, 1, 2 and so on: the points
    // stored so far equal the index of the next one. A missing or swapped line stops the test
    // here.
    ASSERT_EQ(static_cast<int>(points.size()), point) << line;
    points.push_back({fromHex(value[0]), fromHex(value[1]), fromHex(value[2]), fromHex(value[3])});
  }
  ASSERT_FALSE(expected.empty());
  for (const auto& [key, points] : expected) {
    SCOPED_TRACE("count " + std::to_string(key.first) + " seed " + std::to_string(key.second));
    EXPECT_EQ(latinHypercube(key.first, key.second), points);
  }
}

TEST(LatinHypercube, EverySliceOfEveryCoordinateHoldsOnePoint) {
  for (const int count : {1, 2, 3, 10, 97, 1000}) {
    for (const std::uint64_t seed : {0ull, 1ull, 123456789ull}) {
      SCOPED_TRACE("count " + std::to_string(count) + " seed " + std::to_string(seed));
      const std::vector<UnitPoint> points = latinHypercube(count, seed);
      ASSERT_EQ(static_cast<int>(points.size()), count);
      for (int variable = 0; variable < kDesignVariables; ++variable) {
        std::vector<int> hits(count, 0);
        for (const UnitPoint& point : points) {
          const double u = point[variable];
          ASSERT_GE(u, 0.0);
          ASSERT_LT(u, 1.0);
          // Truncation gives the slice: with count 10, u = 0.37 lands in slice 3. The range checks
          // above come first because a u outside [0, 1) could index outside hits.
          ++hits[static_cast<int>(u * count)];
        }
        for (int slice = 0; slice < count; ++slice) {
          EXPECT_EQ(hits[slice], 1) << "variable " << variable << " slice " << slice;
        }
      }
    }
  }
}

TEST(LatinHypercube, SeedsGiveDifferentDesignsAndTheSameSeedTheSame) {
  EXPECT_EQ(latinHypercube(20, 5), latinHypercube(20, 5));
  EXPECT_NE(latinHypercube(20, 5), latinHypercube(20, 6));
  // The coordinates are shuffled independently, not in step.
  const std::vector<UnitPoint> points = latinHypercube(50, 9);
  int sameSlice = 0;
  for (const UnitPoint& p : points)
    sameSlice += static_cast<int>(p[0] * 50) == static_cast<int>(p[1] * 50);
  // Coordinates shuffled in step would agree for all 50 points, while independent shuffles agree
  // about once on average. The fixed seed makes the outcome the same on each run.
  EXPECT_LT(sameSlice, 10);
}

TEST(LatinHypercube, BoundedDrawsStayBelowTheBound) {
  std::mt19937_64 generator(3);
  // A bound of 1 leaves 0 as the only result. The last bound is just over half the 64-bit range,
  // where plain remainders would make most results twice as likely as the rest.
  for (const std::uint64_t bound : {1ull, 2ull, 7ull, (1ull << 63) + 1}) {
    for (int i = 0; i < 200; ++i) EXPECT_LT(boundedInteger(generator, bound), bound);
  }
}

TEST(LatinHypercube, StartsScaleOntoTheCasesBounds) {
  DesignBounds bounds;
  bounds.length = {250.0, 290.0};
  // Equal bounds pin the variable: the unit value 0.75 still gives 45.
  bounds.breadth = {45.0, 45.0};
  bounds.depth = {20.0, 26.0};
  bounds.blockCoefficient = {0.5, 0.9};
  // Quarters and halves are exact: 250 + 0.25 · 40 = 260, 20 + 0.5 · 6 = 23.
  const UnitPoint unit = {0.25, 0.75, 0.5, 0.0};
  EXPECT_EQ(scaleToBounds(unit, bounds), (UnitPoint{260.0, 45.0, 23.0, 0.5}));

  const UnitPoint defaults = {264.0, 45.0, 23.2, 0.8214};
  Case c;
  // A case without a start index takes the defaults unscaled; setting startIndex and unitStart
  // below switches it to the scaled point.
  EXPECT_EQ(startingDesign(c, bounds, defaults), defaults);
  c.startIndex = 0;
  c.unitStart = unit;
  EXPECT_EQ(startingDesign(c, bounds, defaults), (UnitPoint{260.0, 45.0, 23.0, 0.5}));
  c.start[2] = 21.5;  // a value the case sets wins over its spread start
  EXPECT_EQ(startingDesign(c, bounds, defaults), (UnitPoint{260.0, 45.0, 21.5, 0.5}));
}

}  // namespace
}  // namespace shipopt::detail
