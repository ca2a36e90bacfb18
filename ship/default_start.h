#ifndef SHIPOPT_SHIP_DEFAULT_START_H_
#define SHIPOPT_SHIP_DEFAULT_START_H_

#include "shipopt/constraints.h"
#include "shipopt/ship_data.h"

namespace shipopt::detail {

// The design a run starts from when its client names none:
//   xᵢ = lᵢ + (uᵢ − lᵢ) / 2   for each design variable's bounds [lᵢ, uᵢ],
// which is the fixed value itself where lᵢ = uᵢ. It lies inside every bound of the ship's own
// data, whatever size of ship they describe, where the reference ship's design may lie outside
// them; the descent's Phase-I then only has to meet the requirements.
Design defaultDesign(const DesignBounds& bounds);

}  // namespace shipopt::detail

#endif  // SHIPOPT_SHIP_DEFAULT_START_H_
