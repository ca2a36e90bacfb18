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

// What to change (requirement_change.h): a ship just becomes possible where its least
// violation falls to this, the solve's own round-off on the way to 0.
constexpr double kJustPossible = 1e-10;
// Each value is found to 1e-7 of log v, so the change is right to 1e-6 relative and more.
constexpr double kChangeTolerance = 1e-7;
constexpr double kChangeFirstStep = 1e-3;  // of log v: the probe of a requirement's direction
// The search steps a quarter past where the least violation, as a line through the last two
// steps, reaches 0, to be on the possible side of a V that bends the other way.
constexpr double kChangeOvershoot = 1.25;
// The search gives up a figure that must change by more than a factor e^7 ≈ 1100 either way.
constexpr double kChangeRange = 7.0;

}  // namespace shipopt::detail

#endif  // SHIPOPT_DESCENT_CONSTANTS_H_
