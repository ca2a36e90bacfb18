#ifndef SHIPOPT_DESCENT_INFEASIBILITY_H_
#define SHIPOPT_DESCENT_INFEASIBILITY_H_

#include <string>
#include <vector>

#include "descent/constants.h"
#include "descent/requirement_change.h"
#include "ship/constraint_table.h"
#include "ship/ship_model.h"

namespace shipopt::detail {

// The slack's price ρ in the elastic subproblem, from the penalty R of the run's first elastic
// pass.
inline double elasticPenalty(double penalty) {
  return kElasticPenaltyFactor * (penalty > 1 ? penalty : 1.0);
}
// The elastic subproblem relaxes the requirements and keeps the bounds hard: linearised
// bounds of one variable always have a common point, and a step outside them may leave the
// model's range.
inline int elasticHardFrom(int m) { return m < kFirstBoundConstraint ? m : kFirstBoundConstraint; }

// One requirement that a design misses, in the ship's terms: how far it is short, in its own
// unit (t of weight balance, m³ of capacity, m of freeboard, or the dimensionless fullness
// and block coefficient).
struct Shortfall {
  int constraint = 0;  // j, from 0
  double amount = 0.0;
  const char* unit = "";  // "t", "m³", "m", or "" for a ratio
  std::string text;       // "the weight balance is short by 1 830 t"
};

// The requirements among constraints 0..min(m, 6)−1 that x misses by more than `tolerance`.
std::vector<Shortfall> shortfalls(const ShipModel& model, const Design& x,
                                  const ConstraintValues& g, int m, double tolerance);

// The verdict on a ship whose least-violation design is x: what it misses, the bounds it sits
// on, and the figures that alone would make it possible ("possible with a deadweight of at
// most 170 147 t or …"), or, when none of `changes` will do, that the requirements or bounds
// must change.
std::string infeasibleMessage(const ShipModel& model, const Design& x, const ConstraintValues& g,
                              int m, double tolerance,
                              const std::vector<RequirementChange>& changes = {});

// Each start value outside a bound among the problem's first m constraints, as a warning:
// "the start's length 230 m is below its lower bound 250 m".
std::vector<std::string> startOutsideBounds(const ShipData& data, const Design& start, int m);

}  // namespace shipopt::detail

#endif  // SHIPOPT_DESCENT_INFEASIBILITY_H_
