#ifndef SHIPOPT_DESCENT_STEP_RULE_H_
#define SHIPOPT_DESCENT_STEP_RULE_H_

#include <functional>
#include <vector>

#include "descent/line_search.h"
#include "ship/constraint_table.h"

namespace shipopt::detail {

// How a pass steps along the direction d that its subproblem gave, and how such a run ends:
//   accept the first trial with Φ(trial) ≤ Φ(x) − t·β, t = 1, ½, ¼, …,
// the rule placing the trials and setting β. The classic rule steps along the unit direction,
// trials 10 t d/‖d‖ from x with β = γ‖d‖²; the Newton rule along d itself, trials x + t d with
// β = γ dᵀHd, for a metric whose d is already a step.
struct StepRule {
  // β for d of length ‖d‖ = `length`, with H as the pass's subproblem holds it (n × n).
  double (*margin)(const std::vector<std::vector<double>>& h, const Design& d, double length,
                   double gamma);
  // The backtracking search from x along d, `phi` evaluating Φ at each trial.
  LineSearchSummary (*search)(const Design& x, const Design& d, double length, double phi0,
                              double beta, const std::function<double(const Design&)>& phi);
  // A converged run closes with the one trial x + d: a Newton step onto a bound written as a
  // ratio (1 − 284/L) stops a little short of it.
  bool closesWithFullStep;
  // The pass takes f and g at x again once it has its direction, as the classic iteration
  // does (its differences in place have moved x by their round-off), and counts f at the start
  // only once its first pass steps; otherwise the values of the start and of each accepted
  // trial are kept.
  bool retakesValues;
  // A step that moves no component by more than the movement threshold ends the run. With a
  // metric of the problem's curvature a tiny step near the optimum is legitimate.
  bool endsWhenStalled;
};

const StepRule& classicSteps();
const StepRule& newtonSteps();

}  // namespace shipopt::detail

#endif  // SHIPOPT_DESCENT_STEP_RULE_H_
