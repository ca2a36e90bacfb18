#ifndef SHIPOPT_SHIP_MODEL_RANGE_H_
#define SHIPOPT_SHIP_MODEL_RANGE_H_

#include <string>

#include "ship/ship_data.h"

namespace shipopt::detail {

// A figure of the ship data that puts a weight, a cost, the objective or a constraint of the
// model past what a double holds (or to a zero that it divides by) at some design within the
// bounds. Every figure may be finite and positive on its own and still, multiplied by the
// others, overflow: a steel cost rate of 1e308 gives a building cost of inf, and the cost
// ratio it is divided into stays finite, so a run would converge on a cost that is no number.
struct ModelRangeFault {
  std::string key;  // the dotted key to blame; empty if none differs from the built-in ship
  std::string why;  // "KEY VALUE is too large: the steel cost is not finite at …"; empty
                    // when the model is finite
};

// Checks every design at a corner of the bounds, where each of the model's products of
// powers takes its largest and smallest values, and the reference ship's own design, which
// the building-cost objective divides by. Of the first quantity found not finite, the
// figure blamed is one whose built-in value alone makes it finite at every corner again: the
// farthest from its built-in value if several do, or if none does alone.
ModelRangeFault modelRangeFault(const ShipData& data);

}  // namespace shipopt::detail

#endif  // SHIPOPT_SHIP_MODEL_RANGE_H_
