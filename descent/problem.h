#ifndef SHIPOPT_DESCENT_PROBLEM_H_
#define SHIPOPT_DESCENT_PROBLEM_H_

#include "ship/constraint_table.h"
#include "shipopt/options.h"

namespace shipopt::detail {

// How the descent is steered (the last four items of a problem file).
struct DescentSettings {
  double penalty = 1.0;         // R at the start; Φ(x) = f(x) + R · max(0, g_0, …, g_{m−1})
  double gamma = 0.5;           // descent factor: accept when Φ(trial) ≤ Φ(x) − t·γ‖d‖²
  double violationTol = 0.001;  // ε1: converged when max(0, g_j) ≤ ε1 …
  double directionTol = 0.001;  // ε2: … and ‖d‖ ≤ ε2
};

// One problem for the ship model: where the descent starts, how many of the constraint
// table's entries it uses (the first m), and its settings. The defaults are the reference
// ship's own start, the bundled example.
struct Problem {
  int constraintCount = kConstraintCount;  // m, 0..kConstraintCount
  Design start{264.0, 45.0, 23.2, 0.8214};
  DescentSettings settings;
};

// A library caller's start as the descent's problem, and back: the same numbers.
inline Problem problemFor(const Start& start) {
  return {start.constraintCount, start.design,
          {start.penalty, start.gamma, start.violationTolerance, start.directionTolerance}};
}
inline Start startFor(const Problem& problem) {
  Start start;
  start.design = problem.start;
  start.constraintCount = problem.constraintCount;
  start.penalty = problem.settings.penalty;
  start.gamma = problem.settings.gamma;
  start.violationTolerance = problem.settings.violationTol;
  start.directionTolerance = problem.settings.directionTol;
  return start;
}

}  // namespace shipopt::detail

#endif  // SHIPOPT_DESCENT_PROBLEM_H_
