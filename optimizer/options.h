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

// The H of the subproblem's ½ dᵀHd. Only the identity exists; a quasi-Newton metric (damped
// BFGS) needs the exact method to take a general positive-definite H.
enum class Metric {
  kIdentity,
};

// What the descent minimises. Only the classic ratio exists; the building cost itself is the
// next candidate.
enum class Objective {
  kCostRatio,  // building cost / steel cost
};

// The names the command line and the JSON result give them.
const char* subproblemMethodName(SubproblemMethod method);  // "branching", "exact"
const char* metricName(Metric metric);                      // "identity"
const char* objectiveName(Objective objective);             // "ratio"

struct OptimizeOptions {
  SubproblemMethod method = SubproblemMethod::kBranching;
  Metric metric = Metric::kIdentity;
  Objective objective = Objective::kCostRatio;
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
