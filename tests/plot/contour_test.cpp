#include "plot/contour.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace shipopt::detail {

namespace {

using shipopt::detail::GridField;
using shipopt::detail::Segment;

// Linear interpolation along an edge is exact for a linear field, up to round-off.
constexpr double kExactTol = 1e-12;

std::vector<double> sample(const std::vector<double>& xs, const std::vector<double>& ys,
                           double (*f)(double, double)) {
  std::vector<double> values;
  for (double y : ys) {
    for (double x : xs) values.push_back(f(x, y));
  }
  return values;
}

TEST(LevelSegments, FollowALinearFieldExactly) {
  // v = x + 2y = 2.5 runs from (2.5, 0) to (0, 1.25): through cells 0, 1, 2 of the first row
  // and cell 0 of the second, a total length of √(2.5² + 1.25²).
  const std::vector<double> xs = {0, 1, 2, 3}, ys = {0, 1, 2};
  const std::vector<double> values = sample(xs, ys, [](double x, double y) { return x + 2 * y; });
  const std::vector<Segment> segments = shipopt::detail::levelSegments({xs, ys, values}, 2.5);
  ASSERT_EQ(4u, segments.size());
  double length = 0.0;
  for (const Segment& s : segments) {
    EXPECT_NEAR(2.5, s.x0 + 2 * s.y0, kExactTol);
    EXPECT_NEAR(2.5, s.x1 + 2 * s.y1, kExactTol);
    length += std::hypot(s.x1 - s.x0, s.y1 - s.y0);
  }
  EXPECT_NEAR(std::hypot(2.5, 1.25), length, kExactTol);
}

TEST(LevelSegments, SplitASaddleCellByItsCentre) {
  struct Case {
    const char* name;
    std::vector<double> values;  // corners (0,0), (1,0), (0,1), (1,1)
    Segment first, second;
  };
  // Centre below 0: the two corners above are cut off, each by the segment joining the
  // midpoints of its edges. Centre above (2, −1, −1, 2 averages ½): the corners below are;
  // crossings at t = 2/3 and 1/3 along the edges.
  const Case cases[] = {
      {"centre on the low side", {1, -1, -1, 1}, {0, 0.5, 0.5, 0}, {1, 0.5, 0.5, 1}},
      {"centre on the high side",
       {2, -1, -1, 2},
       {2.0 / 3, 0, 1, 1.0 / 3},
       {1.0 / 3, 1, 0, 2.0 / 3}},
  };
  const std::vector<double> axis = {0, 1};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Segment> segments = shipopt::detail::levelSegments({axis, axis, c.values}, 0.0);
    ASSERT_EQ(2u, segments.size());
    const Segment expected[] = {c.first, c.second};
    for (int s = 0; s < 2; ++s) {
      EXPECT_NEAR(expected[s].x0, segments[s].x0, kExactTol);
      EXPECT_NEAR(expected[s].y0, segments[s].y0, kExactTol);
      EXPECT_NEAR(expected[s].x1, segments[s].x1, kExactTol);
      EXPECT_NEAR(expected[s].y1, segments[s].y1, kExactTol);
    }
  }
}

TEST(LevelSegments, BoundaryLiesWhereAConstraintTurnsInfeasible) {
  const std::vector<double> xs = {0, 1, 2}, ys = {0, 1};
  struct Case {
    const char* name;
    std::vector<double> values;
    size_t segments;
    double x;  // of a vertical boundary
  };
  const Case cases[] = {
      // A bound held exactly (g = 0 everywhere) is feasible everywhere: no boundary.
      {"zero everywhere", {0, 0, 0, 0, 0, 0}, 0, 0},
      {"zero then positive", {0, 0, 1, 0, 0, 1}, 1, 1.0},
      {"negative then positive", {-1, -1, 3, -1, -1, 3}, 1, 1.25},
      {"NaN cell skipped", {-1, NAN, 3, -1, -1, 3}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Segment> segments = shipopt::detail::levelSegments({xs, ys, c.values}, 0.0);
    ASSERT_EQ(c.segments, segments.size());
    for (const Segment& s : segments) {
      EXPECT_NEAR(c.x, s.x0, kExactTol);
      EXPECT_NEAR(c.x, s.x1, kExactTol);
    }
  }
}

TEST(Interpolate, ReproducesABilinearFieldOnAnUnevenGrid) {
  const auto f = [](double x, double y) { return 1 + x + 2 * y + 3 * x * y; };
  const std::vector<double> xs = {0, 0.5, 2}, ys = {-1, 1, 1.5};
  const std::vector<double> values = sample(xs, ys, f);
  const GridField field{xs, ys, values};
  const double points[][2] = {{0, -1}, {0.25, 0}, {1.7, 1.2}, {2, 1.5}, {0.5, 1}};
  for (const auto& p : points) {
    SCOPED_TRACE(std::to_string(p[0]) + ", " + std::to_string(p[1]));
    EXPECT_NEAR(f(p[0], p[1]), shipopt::detail::interpolate(field, p[0], p[1]), kExactTol);
  }
  EXPECT_TRUE(std::isnan(shipopt::detail::interpolate(field, -0.1, 0)));
  EXPECT_TRUE(std::isnan(shipopt::detail::interpolate(field, 1, 1.6)));
}

TEST(NiceLevels, RoundStepsStrictlyInside) {
  struct Case {
    double low, high;
    int count;
    std::vector<double> levels;
  };
  const Case cases[] = {
      {0, 1, 5, {0.2, 0.4, 0.6, 0.8}},
      {3.6, 4.4, 9, {3.7, 3.8, 3.9, 4.0, 4.1, 4.2, 4.3}},  // step 0.8 / 9 → 0.1
      {245, 290, 4, {260, 280}},                           // 11.25 → 20
      {0, 10, 4, {2.5, 5, 7.5}},                           // 2.5
      {-3, 3, 3, {-2, 0, 2}},
      {1, 1, 5, {}},
      {2, 1, 5, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.low) + " to " + std::to_string(c.high));
    const std::vector<double> levels = shipopt::detail::niceLevels(c.low, c.high, c.count);
    ASSERT_EQ(c.levels.size(), levels.size());
    for (size_t i = 0; i < levels.size(); ++i) EXPECT_NEAR(c.levels[i], levels[i], kExactTol);
  }
}

TEST(PlaceLabels, KeepsLabelsInsideTheAxesAndApart) {
  // A horizontal line across the unit square in 20 pieces, labels 0.3 wide. A box fits where
  // its middle is 0.16 to 0.84 across (0.01 kept from the frame), and two boxes are clear of
  // each other when their middles are more than 0.31 apart.
  std::vector<Segment> line;
  for (int i = 0; i < 20; ++i) line.push_back({i / 20.0, 0.5, (i + 1) / 20.0, 0.5});
  const std::vector<Segment> stub = {{0.0, 0.2, 0.02, 0.2}};  // too near the frame
  const std::vector<Segment> none;
  const std::vector<shipopt::detail::LabelRequest> requests = {
      {&line, 0.15, 0.03, true}, {&line, 0.15, 0.03, true},  {&line, 0.15, 0.03, false},
      {&line, 0.15, 0.03, true}, {&stub, 0.05, 0.03, false}, {&none, 0.05, 0.03, true},
      {&stub, 0.05, 0.03, true}};
  const std::vector<shipopt::detail::LabelSpot> spots = shipopt::detail::placeLabels(requests, {0, 1}, {0, 1});
  ASSERT_EQ(requests.size(), spots.size());
  // First the piece nearest the middle (0.475 before 0.525 on a tie), then the only middle
  // clear of it (0.825); an optional third finds no clear place, a required one overlaps.
  ASSERT_TRUE(spots[0].placed);
  EXPECT_NEAR(0.475, spots[0].x, kExactTol);
  ASSERT_TRUE(spots[1].placed);
  EXPECT_NEAR(0.825, spots[1].x, kExactTol);
  EXPECT_FALSE(spots[2].placed);
  ASSERT_TRUE(spots[3].placed);
  for (int a : {0, 1, 3}) {
    EXPECT_EQ(0.5, spots[a].y);
    EXPECT_GE(spots[a].x - 0.15, 0.01 - kExactTol);
    EXPECT_LE(spots[a].x + 0.15, 0.99 + kExactTol);
  }
  EXPECT_FALSE(spots[4].placed);
  EXPECT_FALSE(spots[5].placed);
  // Required, it stands just inside the frame (0.05 + 0.01 from it) rather than leave its line
  // unnamed or be cut by the frame.
  ASSERT_TRUE(spots[6].placed);
  EXPECT_NEAR(0.06, spots[6].x, kExactTol);
  EXPECT_NEAR(0.2, spots[6].y, kExactTol);
}

TEST(PlaceLabels, WorksInDataCoordinates) {
  // The same line across L from 250 to 290 at C_B = 0.7, on C_B from 0.5 to 0.9.
  std::vector<Segment> line;
  for (int i = 0; i < 20; ++i) line.push_back({250 + 2.0 * i, 0.7, 252 + 2.0 * i, 0.7});
  const std::vector<shipopt::detail::LabelSpot> spots =
      shipopt::detail::placeLabels({{&line, 0.15, 0.03, true}}, {250, 290}, {0.5, 0.9});
  ASSERT_TRUE(spots[0].placed);
  EXPECT_NEAR(269, spots[0].x, 1e-9);  // 250 + 0.475 · 40
  EXPECT_NEAR(0.7, spots[0].y, 1e-12);
}

TEST(PlaceLabels, KeepOffObstaclesAndStandBesideACrowdedLine) {
  // The line of the first test; boxes 0.3 by 0.06. One box height and two gaps off the line
  // is 0.5 ± 0.08.
  std::vector<Segment> line;
  for (int i = 0; i < 20; ++i) line.push_back({i / 20.0, 0.5, (i + 1) / 20.0, 0.5});
  const shipopt::detail::LabelRequest beside{&line, 0.15, 0.03, true, true};
  struct Case {
    const char* name;
    std::vector<shipopt::detail::LabelRequest> requests;
    std::vector<Segment> obstacles;
    std::vector<double> xs, ys;  // where each label goes
  };
  const Case cases[] = {
      // A path across the middle: the clear middles on the line are those more than
      // 0.15 + 0.01 from 0.475; of them 0.675 is nearest the middle of the line (0.5).
      {"a path crossing the line", {beside}, {{0.475, 0, 0.475, 1}}, {0.675}, {0.5}},
      // The same for a design marked as a point.
      {"a point on the line", {beside}, {{0.475, 0.5, 0.475, 0.5}}, {0.675}, {0.5}},
      // A path along the line leaves only the places beside it, above first.
      {"a path along the line", {beside}, {{0, 0.5, 1, 0.5}}, {0.475}, {0.58}},
      // Labels 0.8 wide fit on the line only around the middle: one on it, the others above and
      // below it, then a box height further, rather than on top of it.
      {"a crowded line",
       std::vector<shipopt::detail::LabelRequest>(5, {&line, 0.4, 0.03, true, true}),
       {},
       {0.475, 0.475, 0.475, 0.475, 0.475},
       {0.5, 0.58, 0.42, 0.66, 0.34}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<shipopt::detail::LabelSpot> spots =
        shipopt::detail::placeLabels(c.requests, {0, 1}, {0, 1}, c.obstacles);
    ASSERT_EQ(c.xs.size(), spots.size());
    for (size_t l = 0; l < spots.size(); ++l) {
      ASSERT_TRUE(spots[l].placed);
      EXPECT_NEAR(c.xs[l], spots[l].x, kExactTol);
      EXPECT_NEAR(c.ys[l], spots[l].y, kExactTol);
    }
  }
  // A label that must not overlap finds no place on a line that a path runs along.
  const std::vector<shipopt::detail::LabelSpot> optional =
      shipopt::detail::placeLabels({{&line, 0.15, 0.03, false}}, {0, 1}, {0, 1}, {{0, 0.5, 1, 0.5}});
  EXPECT_FALSE(optional[0].placed);
}

TEST(GridAxis, NeedsTwoIncreasingFiniteValues) {
  EXPECT_EQ("", shipopt::detail::gridAxisProblem({1, 2}, "lengths"));
  EXPECT_EQ("lengths need at least two values", shipopt::detail::gridAxisProblem({1}, "lengths"));
  EXPECT_EQ("lengths must increase", shipopt::detail::gridAxisProblem({1, 1}, "lengths"));
  EXPECT_EQ("lengths must be finite", shipopt::detail::gridAxisProblem({1, NAN}, "lengths"));
}

}  // namespace

}  // namespace shipopt::detail
