#ifndef SHIPOPT_OPTIMIZER_OPTIONS_H_
#define SHIPOPT_OPTIMIZER_OPTIONS_H_

#include <string>

#include "qp/qp_subproblem.h"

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
              // SubproblemMethod::kExact (see quasi_newton_descent.h)
};

// What the descent minimises.
enum class Objective {
  kCostRatio,     // building cost / steel cost
  kBuildingCost,  // building cost / the reference ship's building cost
};

// How the derivatives of the objective and the constraints are taken.
enum class GradientMethod {
  kCentral,  // central differences, (v(x + h eᵢ) − v(x − h eᵢ)) / 2h: the classic arithmetic
  kExact,    // forward-mode automatic differentiation of the model itself; one point each
};

// The names the command line and the JSON result give them.
const char* subproblemMethodName(SubproblemMethod method);  // "branching", "exact"
const char* metricName(Metric metric);                      // "identity", "bfgs"
const char* objectiveName(Objective objective);             // "ratio", "building-cost"
const char* gradientMethodName(GradientMethod method);      // "central", "exact"

struct OptimizeOptions {
  SubproblemMethod method = SubproblemMethod::kBranching;
  Metric metric = Metric::kIdentity;
  Objective objective = Objective::kCostRatio;
  // kExact needs SubproblemMethod::kExact: optimize() refuses it with the branching search.
  GradientMethod gradients = GradientMethod::kCentral;
  // After the run, the optimum's derivatives with respect to every figure of the ship data
  // (OptimizeResult::sensitivities).
  bool sensitivities = false;
  // An unconverged iteration stops (RunEnd::kPassLimit) after this many passes; 0 means no
  // limit. The classic method has none; a caller that must end (exact mode, harnesses) sets
  // one.
  int maxPasses = 0;
  SearchLimits searchLimits;
  // Each branching search writes its initial Phase-I tableau here; empty writes none.
  std::string dumpPath;
};

}  // namespace shipopt

#endif  // SHIPOPT_OPTIMIZER_OPTIONS_H_
