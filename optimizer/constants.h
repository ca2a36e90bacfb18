#ifndef SHIPOPT_OPTIMIZER_CONSTANTS_H_
#define SHIPOPT_OPTIMIZER_CONSTANTS_H_

// The built-in ship problem reads four design values and always writes fourteen constraints.
constexpr int kModelVariables = 4;
constexpr int kModelConstraints = 14;

constexpr double kFiniteDifferenceStep = 0.001;        // central differences: x ± h
constexpr double kFiniteDifferenceSpan = 0.002;        // 2h, the divisor of the difference
constexpr double kInitialStepSize = 1.0;               // every pass starts the line search here
constexpr double kStepLengthFactor = 10.0;             // first trial 10 units from the design
constexpr double kStepReduction = 2.0;                 // the line search halves the step
constexpr double kMovementThreshold = 1e-6;            // a component moved when |Δ| exceeds it
constexpr int kReportConstraintThreshold = 6;          // building cost only when numCons > 6

// Final report on standard output: fixed, point shown, four decimals, first item width 10.
constexpr int kReportPrecision = 4;
constexpr int kReportWidth = 10;

#endif  // SHIPOPT_OPTIMIZER_CONSTANTS_H_
