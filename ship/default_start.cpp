#include "ship/default_start.h"

namespace shipopt::detail {

namespace {

// lower + half the width, not (lower + upper) / 2: no sum overflows, and a fixed variable keeps
// its value to the bit.
double middle(const Bound& bound) { return bound.lower + (bound.upper - bound.lower) / 2; }

}  // namespace

Design defaultDesign(const DesignBounds& bounds) {
  return {middle(bounds.length), middle(bounds.breadth), middle(bounds.depth),
          middle(bounds.blockCoefficient)};
}

}  // namespace shipopt::detail
