/*
 * Spreads starting designs evenly over the design bounds, repeatably for a given seed. One
 * generator feeds both the shuffles and the positions within slices, so the order of draws is part
 * of the result: an added draw or a reordered loop changes the points that follow. Unit points are
 * scaled to the bounds only when a case's starting design is put together.
 */
#include "study/latin_hypercube.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <utility>

namespace shipopt::detail {

namespace {

constexpr double kTwoToMinus53 = 1.0 / 9007199254740992.0;  // 2⁻⁵³, exact
constexpr int kDroppedBits = 64 - 53;  // the low bits that a double's significand cannot hold
// (slice + u) / count rounds up to 1 when slice = count − 1 and u is within an ulp of 1.
constexpr double kBelowOne = 1.0 - kTwoToMinus53;

}  // namespace

double unitDouble(std::mt19937_64& generator) {
  return static_cast<double>(generator() >> kDroppedBits) * kTwoToMinus53;
}

std::uint64_t boundedInteger(std::mt19937_64& generator, std::uint64_t bound) {
  const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
  // Draws at or above `limit` would make the low residues more likely.
  const std::uint64_t limit = max - (max % bound + 1) % bound;
  std::uint64_t draw = generator();
  while (draw > limit) draw = generator();
  return draw % bound;
}

std::vector<UnitPoint> latinHypercube(int count, std::uint64_t seed) {
  std::vector<UnitPoint> points(count > 0 ? count : 0);
  std::mt19937_64 generator(seed);
  std::vector<int> slices(points.size());
  for (int variable = 0; variable < kDesignVariables; ++variable) {
    // Each variable gets its own shuffle, which pairs the slices of different variables at random.
    std::iota(slices.begin(), slices.end(), 0);
    for (int i = count - 1; i > 0; --i) {
      std::swap(slices[i], slices[boundedInteger(generator, static_cast<std::uint64_t>(i) + 1)]);
    }
    for (int i = 0; i < count; ++i) {
      // With count 4, slice 2 and a draw of 0.5, the coordinate is 2.5 / 4 = 0.625.
      points[i][variable] = std::min((slices[i] + unitDouble(generator)) / count, kBelowOne);
    }
  }
  return points;
}

UnitPoint scaleToBounds(const UnitPoint& unit, const DesignBounds& bounds) {
  // This order fixes which index of a UnitPoint belongs to which variable.
  const Bound* perVariable[kDesignVariables] = {&bounds.length, &bounds.breadth, &bounds.depth,
                                                &bounds.blockCoefficient};
  UnitPoint design{};
  for (int i = 0; i < kDesignVariables; ++i) {
    const Bound& bound = *perVariable[i];
    design[i] = bound.lower + unit[i] * (bound.upper - bound.lower);
  }
  return design;
}

UnitPoint startingDesign(const Case& c, const DesignBounds& bounds, const UnitPoint& defaults) {
  const UnitPoint spread = scaleToBounds(c.unitStart, bounds);
  UnitPoint design{};
  for (int i = 0; i < kDesignVariables; ++i) {
    // Chosen per variable, so one case may mix set values with spread or default ones.
    if (c.start[i]) {
      design[i] = *c.start[i];
    } else if (c.startIndex != kNoStart) {
      design[i] = spread[i];
    } else {
      design[i] = defaults[i];
    }
  }
  return design;
}

}  // namespace shipopt::detail
