#ifndef SHIPOPT_OPTIONS_H_
#define SHIPOPT_OPTIONS_H_

#include <optional>
#include <string>

#include "shipopt/constraints.h"
#include "shipopt/export.h"

namespace shipopt {

// How each direction-finding subproblem is solved.
enum class SubproblemMethod {
  kBranching,  // the Phase-I search over every tied pivot; can write the tableau dump
  kExact,      // the dual active-set method; has no tableau to dump
};

// The H of the subproblem's ½ dᵀHd.
enum class Metric {
  kIdentity,  // H = I: the classic iteration, stepping 10 t d/‖d‖
  kBfgs,      // damped BFGS approximation of the Lagrangian's Hessian, stepping t d; needs
              // SubproblemMethod::kExact
};

// What the descent minimises.
enum class Objective {
  kCostRatio,     // building cost / steel cost
  kBuildingCost,  // building cost / the reference ship's building cost
  kFreightRate,   // required freight rate / the reference ship's required freight rate
};

// How the derivatives of the objective and the constraints are taken.
enum class GradientMethod {
  kCentral,  // central differences, (v(x + h eᵢ) − v(x − h eᵢ)) / 2h: the classic arithmetic
  kExact,    // forward-mode automatic differentiation of the model itself; one point each
};

// The names the command line and the JSON result give them.
SHIPOPT_API const char* subproblemMethodName(SubproblemMethod method);  // "branching", "exact"
SHIPOPT_API const char* metricName(Metric metric);                      // "identity", "bfgs"
SHIPOPT_API const char* objectiveName(Objective objective);             // "ratio", "building-cost"
SHIPOPT_API const char* gradientMethodName(GradientMethod method);      // "central", "exact"

// What is wrong with a caller's input, in the words the command line uses for it.
struct Error {
  std::string message;
};

// Where the descent starts and how it is steered: what a problem file or --start gives.
struct Start {
  Design design{264.0, 45.0, 23.2, 0.8214};  // L, B, D (m), Cb: the reference ship's own
  int constraintCount = kConstraintCount;    // m: the first m constraints, 0..kConstraintCount
  double penalty = 1.0;                      // R at the start; Φ(x) = f(x) + R · max(0, g_j)
  double gamma = 0.5;                 // accept a step when Φ(trial) ≤ Φ(x) − t·γ‖d‖²
  double violationTolerance = 0.001;  // converged when max(0, g_j) ≤ this …
  double directionTolerance = 0.001;  // … and ‖d‖ ≤ this

  // A constraint count out of range, a design entry that is not a positive finite number, or a
  // setting that is not finite; nothing when the start can be run.
  SHIPOPT_API std::optional<Error> validate() const;
};

// How the run is made. The defaults are the command line's.
struct Options {
  SubproblemMethod method = SubproblemMethod::kBranching;
  Metric metric = Metric::kIdentity;  // kBfgs needs SubproblemMethod::kExact
  Objective objective = Objective::kCostRatio;
  GradientMethod gradients = GradientMethod::kCentral;  // kExact needs SubproblemMethod::kExact
  bool sensitivities = false;  // the optimum's derivatives in every figure of the ship data
  // An unconverged run stops after this many passes; 0 is the command line's default (no limit
  // for the branching search, 10000 passes for the exact method).
  int maxPasses = 0;
  // What the JSON document's "ship_data" says the data are: a file's name, or "built-in".
  std::string shipName = "built-in";

  // A metric or gradients that the method cannot serve, or a negative pass limit.
  SHIPOPT_API std::optional<Error> validate() const;
};

}  // namespace shipopt

#endif  // SHIPOPT_OPTIONS_H_
