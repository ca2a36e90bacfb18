#ifndef SHIPOPT_DESCENT_LEAST_VIOLATION_H_
#define SHIPOPT_DESCENT_LEAST_VIOLATION_H_

#include <vector>

#include "qp/dual_active_set.h"
#include "ship/constraint_table.h"
#include "ship/ship_model.h"

namespace shipopt::detail {

// The feasibility problem of a ship: the design that misses its requirements by least,
//   min t  over (x, t)   s.t.  g_j(x) ≤ t  (j = 0..5, the requirements),
//                              lower ≤ x ≤ upper  (the bounds, held exactly),
// so t = max(0, g_0..g_5) at the answer. Solved by sequential quadratic programming in
// x scaled by its upper bounds: each pass minimises τ + ½ μτ² + ½ dᵀBd subject to the
// linearised requirements g_j + ∇g_j·d ≤ t + τ, the bounds on the step and t + τ ≥ 0, B a
// damped BFGS estimate of the Hessian of Σ λ_j g_j; the step is halved until the largest
// violation falls by a part of the decrease the subproblem predicts.
struct LeastViolation {
  bool solved = false;     // the passes settled (false: a subproblem or a value failed)
  Design design{};         // within the bounds
  double violation = 0.0;  // max(0, g_0..g_5) at the design
  ConstraintValues constraints{};  // g_j at the design, all fourteen
  // The last subproblem's multipliers, the violation's sensitivities (dV/dp = Σ λ_j ∂g_j/∂p):
  // of g_j ≤ t for the requirements (j = 0..5, summing to about 1 where t > 0), and of each
  // bound per unit of its variable (j = 6..13, as the bound constraints: dV/d lower = λ,
  // dV/d upper = −λ). Zero where no subproblem was solved.
  ConstraintValues multipliers{};
  int passes = 0;
};

// From one start (brought within the bounds first). The passes stop once the violation is at
// most `enough`, once a pass predicts a decrease below kLeastViolationTolerance, or after
// kLeastViolationPasses.
LeastViolation leastViolationFrom(const ShipModel& model, const Design& start,
                                  double enough = 0.0);

// The same solve as a workspace for many, one ship after another (what to change,
// requirement_change.h): its arrays are kept between solves, which allocated a dozen of them
// for each.
class LeastViolationSolver {
 public:
  LeastViolationSolver();
  LeastViolation from(const ShipModel& model, const Design& start, double enough = 0.0);

 private:
  std::vector<std::vector<double>> hessian_;  // the subproblem's: B, then μ for τ
  std::vector<std::vector<double>> metric_;   // B, n × n in the variables scaled by the bounds
  std::vector<double> linear_;
  std::vector<std::vector<double>> normals_;
  std::vector<double> rhs_;
  std::vector<double> step_;
  std::vector<double> u_;
  DualActiveSet qp_;
};

// The least over starts the ship alone decides (the centre of the bounds and points between
// it and each corner) and `hint`, so that every run on the ship comes to the same answer
// whatever design it has reached; stops early at the first start that reaches `enough`, and
// after the centre and the hint when both settle within kLeastViolationPrecision of each other.
LeastViolation leastViolationOf(const ShipModel& model, const Design& hint, double enough = 0.0);

// max(0, g_0..g_5).
double requirementViolation(const ConstraintValues& g);

}  // namespace shipopt::detail

#endif  // SHIPOPT_DESCENT_LEAST_VIOLATION_H_
