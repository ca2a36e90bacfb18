#ifndef SHIPOPT_DESCENT_CONSTANTS_H_
#define SHIPOPT_DESCENT_CONSTANTS_H_

namespace shipopt::detail {

constexpr double kFiniteDifferenceStep = 0.001;  // central differences: x ± h
constexpr double kFiniteDifferenceSpan = 0.002;  // 2h, the divisor of the difference
constexpr double kInitialStepSize = 1.0;         // every pass starts the line search here
constexpr double kStepLengthFactor = 10.0;       // first trial 10 units from the design
constexpr double kStepReduction = 2.0;           // the line search halves the step
constexpr double kMovementThreshold = 1e-6;      // a component moved when |Δ| exceeds it
// Powell's damping of the BFGS update: y is blended with Bs when sᵀy < 0.2 sᵀBs, so that the
// blend r keeps sᵀr = 0.2 sᵀBs > 0 and B stays positive definite.
constexpr double kDampingThreshold = 0.2;
constexpr double kDampingComplement = 0.8;  // 1 − kDampingThreshold, as the formula uses it

// The elastic subproblem charges ρ = 100 · max(R, 1) per unit of the slack: well above the sum
// of the multipliers a consistent subproblem would have, so the slack is driven to the least
// violation the bounds allow (any factor from 10 to 1000 serves the ship problem alike).
constexpr double kElasticPenaltyFactor = 100.0;

// Relative step of the differences of exact first derivatives in x that give ∇²L to the
// polish and the sensitivities: their error is h² of the third derivative, their rounding
// eps / h of the second.
constexpr double kHessianStep = 1e-5;

// An exact-mode optimum is certified by its polish (polish.h) when every normalised g_j is at
// most 1e-9, far below the 1e-3 of the convergence test, whose violations are tonnes of
// displacement on a large ship …
constexpr double kCertifiedViolation = 1e-9;
// … and ‖∇f + Σ u_j ∇g_j‖ / ‖∇f‖ at most 1e-8: a point that far from stationary is still
// within some 1e-8 of the optimum's design, where the identity metric's slow iteration can
// stop percents away with a short direction.
constexpr double kCertifiedStationarity = 1e-8;
// A multiplier within this of 0 is no evidence that its constraint binds: one-sided
// sensitivities differ there, and a polished multiplier this far below 0 is round-off of 0.
constexpr double kDegenerateMultiplier = 1e-9;
// Newton's steps converge quadratically from a converged design; a polish that needs more
// than this has the wrong active set.
constexpr int kMaxNewtonSteps = 12;
// The steps have closed in once the next would move no variable by more than this, relative:
// each step shrinks the error by about the relative distance it covers (some 1e-5 from a
// converged design), so what is left is of the order of that step, two orders of magnitude
// inside the 1e-8 an optimum must hold, and the step is not taken.
constexpr double kNewtonStepRelTol = 1e-10;

}  // namespace shipopt::detail

#endif  // SHIPOPT_DESCENT_CONSTANTS_H_
