#ifndef SHIPOPT_DESCENT_OPTIONS_H_
#define SHIPOPT_DESCENT_OPTIONS_H_

#include <string>

#include "qp/search_report.h"
#include "shipopt/options.h"

namespace shipopt::detail {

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

}  // namespace shipopt::detail

#endif  // SHIPOPT_DESCENT_OPTIONS_H_
