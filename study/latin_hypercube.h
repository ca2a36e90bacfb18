#ifndef SHIPOPT_STUDY_LATIN_HYPERCUBE_H_
#define SHIPOPT_STUDY_LATIN_HYPERCUBE_H_

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "ship/ship_data.h"
#include "study/case.h"

namespace shipopt::detail {

using UnitPoint = std::array<double, kDesignVariables>;

// A double in [0, 1) from the top 53 bits of one draw: k · 2⁻⁵³, every step exact. The
// standard fixes std::mt19937_64's sequence but not its distributions' arithmetic, so the
// conversions here are our own and the starts are the same bits on every platform.
double unitDouble(std::mt19937_64& generator);
// An integer in [0, bound), bound ≥ 1, by rejecting the draws above the largest multiple of
// bound, so that every value is equally likely.
std::uint64_t boundedInteger(std::mt19937_64& generator, std::uint64_t bound);

// `count` points of the unit cube, one in each of the `count` equal slices of every
// coordinate. With a generator seeded by `seed`, for each coordinate in turn: a Fisher–Yates
// shuffle of the slices 0 … count−1 (i from count−1 down to 1 swaps i with a draw in [0, i]),
// then for each point a draw u placing it at (slice + u) / count.
std::vector<UnitPoint> latinHypercube(int count, std::uint64_t seed);

// A unit point scaled onto the bounds: lower + u (upper − lower) per variable.
UnitPoint scaleToBounds(const UnitPoint& unit, const DesignBounds& bounds);

// The starting design of a case: each value the case sets, else its spread start scaled onto
// the bounds, else the default.
UnitPoint startingDesign(const Case& c, const DesignBounds& bounds, const UnitPoint& defaults);

}  // namespace shipopt::detail

#endif  // SHIPOPT_STUDY_LATIN_HYPERCUBE_H_
