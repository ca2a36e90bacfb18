#ifndef SHIPOPT_DESCENT_REQUIREMENT_CHANGE_H_
#define SHIPOPT_DESCENT_REQUIREMENT_CHANGE_H_

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "descent/least_violation.h"
#include "ship/ship_data.h"

namespace shipopt::detail {

// One figure of an impossible ship changed alone until the ship just becomes possible:
//   to = the value v of `key` nearest `from` with  min_x max(0, g_0..g_5)(x; v) = 0,
// the least violation V(v) found by least_violation.h from the design of least violation,
// and v searched along the direction in which V falls (a bound widened; a requirement moved
// as a first step shows): steps in log v to where the line through the last two steps at which
// V is not yet 0 says it ends (V falls almost linearly near its end), until V is 0, then the
// bracket closed to kChangeTolerance, led by the same line and kept safe by bisection. NaN
// when no value within kChangeRange of `from` in log v will do.
struct RequirementChange {
  std::string key;  // "requirements.deadweight", "bounds.length.upper", …
  double from = 0.0;
  double to = std::numeric_limits<double>::quiet_NaN();
  std::string unit;  // "t", "m³", "knots", "m", or empty
  bool possible() const { return !std::isnan(to); }
};

// The changes worth naming for a ship whose design of least violation is `least`: each of
// the four requirements (deadweight, capacity, service speed, draught), then each bound that
// the design sits on.
std::vector<RequirementChange> requirementChanges(const ShipData& data,
                                                  const LeastViolation& least);

// The keys requirementChanges may name, in its order: a sweep's columns.
std::vector<std::string> requirementChangeKeys();

}  // namespace shipopt::detail

#endif  // SHIPOPT_DESCENT_REQUIREMENT_CHANGE_H_
