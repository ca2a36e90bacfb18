#ifndef SHIPOPT_DESCENT_POLISH_H_
#define SHIPOPT_DESCENT_POLISH_H_

#include <limits>
#include <string>
#include <vector>

#include "descent/design_box.h"
#include "descent/gradients.h"
#include "descent/objective_function.h"
#include "ship/constraint_table.h"
#include "ship/ship_data.h"

namespace shipopt::detail {

// Newton's method on the Karush–Kuhn–Tucker conditions of an active set A, the constraints
// the last subproblem held active with each equality pair among the first m counted once:
//   F(x, μ) = [ ∇f(x) + Σ_{a∈A} μ_a ∇g_a(x) ;  g_A(x) ] = 0,
//   [ ∇²L  N ] [Δx]      [ ∇L  ]
//   [ Nᵀ   0 ] [Δμ] = −  [ g_A ],    N = [∇g_a], a ∈ A,
// with exact first derivatives (dual numbers); the matrix is taken at the converged design
// and kept (chord steps), its ∇²L the curvature along the active set's tangent space from
// forward differences of those derivatives, which only sets how fast the steps close in. The first derivatives are exact whatever the run
// took: the truncation error of central differences, h² f‴ / 6 with h = 0.001, moves the
// zero of F by some 1e-7 of the design where the block coefficient limit follows the design's
// Froude number, and the certified point must lie within 1e-8 of the optimum. The polished
// point is certified, and the run's end is an optimum, when
//   max_j g_j ≤ 1e-9 over all m constraints,   ‖∇L‖ / ‖∇f‖ ≤ 1e-8,
//   μ_a ≥ 0 for every inequality in A (an equality's μ has either sign: u_first − u_second).
struct PolishSummary {
  bool polished = false;  // certified; otherwise refused, and `reason` says why
  std::string reason;     // the certificate's figures, or what kept the point from it
  int newtonSteps = 0;
  double violationBefore = 0.0;  // max(0, g_j) at the converged design
  // At the point the steps reached (clipped into the bounds): NaN where they met no number.
  double violationAfter = std::numeric_limits<double>::quiet_NaN();
  double stationarity = std::numeric_limits<double>::quiet_NaN();  // ‖∇L‖ / ‖∇f‖ there
  Design design{};                  // the polished design, when polished
  ConstraintValues constraints{};   // g_j there, all of them, when polished
  std::vector<double> multipliers;  // m: u_j there, 0 outside A
  // A, each constraint index once, ascending; an equality pair by whichever of its halves
  // the subproblem held active (its first when neither).
  std::vector<int> active;
  // The points at which the steps took first derivatives, for the run's counts: F at the
  // start, n − |A| for the curvature, and one after each step that moves the design (the last
  // moves the multipliers alone).
  int gradientPoints = 0;
};

// What a polish starts from: the converged design x with the last subproblem's multipliers u
// and active flags (m each), and the exact first derivatives and the constraint values at x
// when the run has them.
struct PolishStart {
  Design x{};
  const std::vector<double>* u = nullptr;
  const std::vector<int>* active = nullptr;
  const Gradients* exactAtX = nullptr;
  const ConstraintValues* gAtX = nullptr;
};

PolishSummary polish(const ObjectiveFunction& f, const ShipData& data, const DesignBox& box,
                     int m, const PolishStart& start);

}  // namespace shipopt::detail

#endif  // SHIPOPT_DESCENT_POLISH_H_
