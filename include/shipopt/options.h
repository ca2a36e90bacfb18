#ifndef SHIPOPT_OPTIONS_H_
#define SHIPOPT_OPTIONS_H_

#include <optional>
#include <string>

#include "shipopt/constraints.h"
#include "shipopt/error.h"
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

// The reference ship's own design, which the classic problem file starts from.
constexpr Design referenceDesign(const ReferenceShip& ship = ReferenceShip{}) {
  return {ship.length, ship.breadth, ship.depth, ship.blockCoefficient};
}

// Where the descent starts and how it is steered: what a problem file or --start gives.
struct Start {
  Design design = referenceDesign();         // L, B, D (m), Cb
  int constraintCount = kConstraintCount;    // m: the first m constraints, 0..kConstraintCount
  double penalty = 1.0;                      // R at the start; Φ(x) = f(x) + R · max(0, g_j)
  double gamma = 0.5;                 // accept a step when Φ(trial) ≤ Φ(x) − t·γ‖d‖²
  double violationTolerance = 0.001;  // converged when max(0, g_j) ≤ this …
  double directionTolerance = 0.001;  // … and ‖d‖ ≤ this

  // A constraint count out of range, a design entry that is not a positive finite number, or a
  // setting that is not finite; nothing when the start can be run.
  SHIPOPT_API std::optional<Error> validate() const;
};

// The designer's defaults, which every client takes when its caller does not say otherwise:
// `shipopt optimize`, `shipopt sweep`, Options{}, StudyOptions{} and the Python module. The
// exact method certifies its optimum; the building cost is what a yard quotes. The classic
// program without a subcommand keeps the classic choices of its own (the branching search,
// the identity metric, central differences and the cost ratio).
constexpr SubproblemMethod kDefaultMethod = SubproblemMethod::kExact;
constexpr Objective kDefaultObjective = Objective::kBuildingCost;

// The metric a method runs when none is named: the quasi-Newton one, which settles in a few
// passes where the identity takes hundreds, for the exact method; the identity for the
// branching search, which can take no other.
constexpr Metric defaultMetric(SubproblemMethod method) {
  return method == SubproblemMethod::kExact ? Metric::kBfgs : Metric::kIdentity;
}

// The derivatives a method takes when none are named: the model's own, exact and one point
// each, for the exact method; the classic central differences for the branching search.
constexpr GradientMethod defaultGradients(SubproblemMethod method) {
  return method == SubproblemMethod::kExact ? GradientMethod::kExact : GradientMethod::kCentral;
}

// How the run is made. The defaults are the designer's (see above): setting `method` to
// kBranching alone gives the classic iteration, its metric and gradients following it.
struct Options {
  SubproblemMethod method = kDefaultMethod;
  // None: defaultMetric(method). kBfgs needs SubproblemMethod::kExact.
  std::optional<Metric> metric;
  Objective objective = kDefaultObjective;
  // None: defaultGradients(method). kExact needs SubproblemMethod::kExact.
  std::optional<GradientMethod> gradients;
  bool sensitivities = false;  // the optimum's derivatives in every figure of the ship data
  // An unconverged run stops after this many passes; 0 is the method's default (10000 passes
  // for the exact method, no limit for the branching search).
  int maxPasses = 0;
  // What the JSON document's "ship_data" says the data are: a file's name, or "built-in".
  std::string shipName = "built-in";
  bool history = false;  // Result::history holds every accepted pass

  // The metric and gradients the run takes: the ones named, else the method's defaults.
  Metric metricInUse() const { return metric.value_or(defaultMetric(method)); }
  GradientMethod gradientsInUse() const { return gradients.value_or(defaultGradients(method)); }

  // A metric or gradients that the method cannot serve, or a negative pass limit.
  SHIPOPT_API std::optional<Error> validate() const;
};

// A choice that the subproblem method cannot serve. The bfgs metric needs a solver that takes
// a general H, and exact gradients would move the branching search's ties, which follow the
// last bits of the classic differences: both need SubproblemMethod::kExact.
enum class ConflictKind {
  kMetricNeedsExactMethod,
  kGradientsNeedExactMethod,
};

// What is wrong with a combination, and the choices it is made of; each client words it in
// its own terms ("--metric=bfgs needs --qp=exact" on the command line).
struct Conflict {
  ConflictKind kind;
  SubproblemMethod method;
  Metric metric;
  GradientMethod gradients;
};

// The first conflict of a method with a metric and gradients, the metric's before the
// gradients'; nothing when they go together.
SHIPOPT_API std::optional<Conflict> checkCombination(SubproblemMethod method, Metric metric,
                                                     GradientMethod gradients);
// The same for the metric and gradients that `options` run with.
SHIPOPT_API std::optional<Conflict> checkCombination(const Options& options);

}  // namespace shipopt

#endif  // SHIPOPT_OPTIONS_H_
