#ifndef SHIPOPT_SHIP_CONSTRAINT_TABLE_H_
#define SHIPOPT_SHIP_CONSTRAINT_TABLE_H_

#include <array>
#include <string>
#include <vector>

#include "ship/ship_data.h"
#include "shipopt/constraints.h"

namespace shipopt::detail {

// The first bound constraint; lower and upper bounds alternate from here.
constexpr int kFirstBoundConstraint = 6;

// A constraint within this of its bound is active: the run report, the JSON document and a
// sweep's CSV rows all mark constraints by it, so that they name the same ones.
constexpr double kActiveTolerance = 1e-6;

// max(0, g_0, …, g_{m−1}): how far the first m constraints are violated. A value that is not
// a number never wins.
double maxViolation(const ConstraintValues& g, int m);

// The same for results that a person or a script reads: not a number when any g_j is one, where
// maxViolation, which the iteration tests, passes over it.
double reportedViolation(const ConstraintValues& g, int m);

// Two inequalities g_second = −g_first that together state the equality g_first = 0. Their
// terms in the Lagrangian, u_first ∇g_first + u_second ∇g_second, are (u_first − u_second)
// ∇g_first, so u_first − u_second is the equality's multiplier.
struct EqualityPair {
  std::string name;  // "weight balance", "breadth fixed"
  int first;         // a constraint index; second = first + 1
  int second;
};

// The pairs among the first m constraints: the weight balance (0, 1), and each bound pair
// whose lower and upper bounds are the same number (the built-in breadth: 8, 9).
std::vector<EqualityPair> equalityPairs(const ShipData& data, int m);

}  // namespace shipopt::detail

#endif  // SHIPOPT_SHIP_CONSTRAINT_TABLE_H_
