#ifndef SHIPOPT_CONSTRAINTS_H_
#define SHIPOPT_CONSTRAINTS_H_

#include <array>
#include <string>

#include "shipopt/export.h"
#include "shipopt/ship_data.h"

namespace shipopt {

// The ship problem's design x = (L, B, D, Cb) and its constraints g_j(x) ≤ 0, j = 0..13:
//   0, 1   weight balance as two inequalities (weights ≤ displacement, weights ≥ displacement)
//   2      capacity          3  freeboard          4  fullness Cb B / L
//   5      block coefficient at least the Watson–Gilfillan estimate
//   6..13  the bounds, lower then upper, of L, B, D and Cb (ShipData::bounds)
// A problem file may use only the first m of them.
constexpr int kDesignVariables = 4;
constexpr int kConstraintCount = 14;

using Design = std::array<double, kDesignVariables>;            // L, B, D (m), Cb
using ConstraintValues = std::array<double, kConstraintCount>;  // g_j, from 0

// Constraint j's name for scripts, which never changes with the data (a bound's value does
// not enter it): "weight_balance_upper", …, "block_coefficient_upper"; j from 0 to 13.
SHIPOPT_API const char* constraintId(int j);

// What constraint j states, for reports: the bounds with the data's values
// ("length >= 250").
SHIPOPT_API std::string constraintName(const ShipData& data, int j);

}  // namespace shipopt

#endif  // SHIPOPT_CONSTRAINTS_H_
