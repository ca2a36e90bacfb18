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
// The least-violation solve (least_violation.h). Its answer is wanted to 1e-9 of the largest
// violation; a pass that predicts less than the tolerance's decrease has nothing left to find.
constexpr double kLeastViolationPrecision = 1e-9;
constexpr double kLeastViolationTolerance = 1e-12;
constexpr int kLeastViolationPasses = 200;  // the ships tried settle within 10
// A ship is impossible when no design within its bounds comes nearer its requirements than
// this, the largest violation a certified design may have: the feasibility problem is solved
// well below it, and the run's own ε1, which may be far looser, does not enter.
constexpr double kImpossibleViolation = 1e-9;
// The weight of ½ μτ² beside τ: any μ > 0 has the same solution, and a small one lets the
// subproblem take the whole decrease its linearisation offers.
constexpr double kViolationStepWeight = 1e-3;
// Armijo's test on the largest violation F: accept α when F(x + αd) ≤ F(x) − σ α (−τ).
constexpr double kViolationDescentFraction = 1e-4;
constexpr int kViolationStepHalvings = 40;
// The starts between the centre of the bounds and each corner, at this part of the way.
constexpr double kCornerStartFraction = 0.5;

// A run still missing its requirements by more than ε1 after this many passes asks whether
// any design meets them, so that an impossible ship whose linearisations keep a common point
// still has its verdict well within 200 passes.
constexpr int kPassesBeforeVerdict = 100;
// Elastic passes in a row before the run asks the same: a feasible ship whose first
// linearisation has no common point is usually past it within a pass or two, and the solve,
// several times a whole run's cost, is then not needed; an impossible ship's passes stay
// elastic, and its verdict comes two passes later.
constexpr int kElasticPassesBeforeVerdict = 3;

// What to change (requirement_change.h): a ship just becomes possible where its least
// violation falls to this, the solve's own round-off on the way to 0.
constexpr double kJustPossible = 1e-10;
// Each value is found to 1e-7 of log v, so the change is right to 1e-6 relative and more.
constexpr double kChangeTolerance = 1e-7;
// Of log v: the probe of a requirement's direction where the least violation's slope does not
// show it.
constexpr double kChangeFirstStep = 1e-3;
// The forward difference in log v that gives a requirement's effect on the constraints, for the
// least violation's slope: its truncation, some 1e-6 of the slope, only sets how fast the
// search closes in.
constexpr double kChangeSlopeStep = 1e-6;
// The search steps to where the least violation, as a line through the last two steps,
// reaches 0, at most this many times (a secant's steps, which come in within a few on the
// ships tried); after that, or where the line leads nowhere, it steps a quarter past that end,
// to be on the possible side of a V that bends the other way.
constexpr int kChangeLines = 8;
constexpr double kChangeOvershoot = 1.25;
// The search gives up a figure that must change by more than a factor e^7 ≈ 1100 either way.
constexpr double kChangeRange = 7.0;

}  // namespace shipopt::detail

#endif  // SHIPOPT_DESCENT_CONSTANTS_H_
