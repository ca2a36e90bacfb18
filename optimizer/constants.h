#ifndef SHIPOPT_OPTIMIZER_CONSTANTS_H_
#define SHIPOPT_OPTIMIZER_CONSTANTS_H_

namespace shipopt {

constexpr double kFiniteDifferenceStep = 0.001;  // central differences: x ± h
constexpr double kFiniteDifferenceSpan = 0.002;  // 2h, the divisor of the difference
constexpr double kInitialStepSize = 1.0;         // every pass starts the line search here
constexpr double kStepLengthFactor = 10.0;       // first trial 10 units from the design
constexpr double kStepReduction = 2.0;           // the line search halves the step
constexpr double kMovementThreshold = 1e-6;      // a component moved when |Δ| exceeds it

}  // namespace shipopt

#endif  // SHIPOPT_OPTIMIZER_CONSTANTS_H_
