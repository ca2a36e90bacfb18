#include "descent/optimizer.h"

#include "descent/descent.h"
#include "descent/sensitivities.h"

namespace shipopt::detail {

namespace {

// A run refused before any evaluation: its options do not go together.
OptimizeResult refusedRun(const Problem& problem, const char* message) {
  OptimizeResult refused;
  refused.end = RunEnd::kSubproblemFailed;
  refused.message = message;
  refused.design = problem.start;
  refused.constraintCount = problem.constraintCount;
  return refused;
}

OptimizeResult withSensitivities(const ShipData& data, const OptimizeOptions& options,
                                OptimizeResult result) {
  if (options.sensitivities) {
    result.sensitivities = sensitivitiesAt(data, options.objective, result);
  }
  return result;
}

}  // namespace

OptimizeResult optimize(const ShipData& data, const Problem& problem,
                        const OptimizeOptions& options, RunObserver* observer) {
  // The branching search is there to give the classic run, pivot for pivot, and its ties
  // follow the last bits of the classic differences.
  if (options.gradients == GradientMethod::kExact &&
      options.method != SubproblemMethod::kExact) {
    return refusedRun(problem, "exact gradients need the exact subproblem method");
  }
  if (options.metric == Metric::kBfgs && options.method != SubproblemMethod::kExact) {
    return refusedRun(problem, "the bfgs metric needs the exact subproblem method");
  }
  Descent descent(data, problem, options, observer);
  return withSensitivities(data, options, descent.run());
}

}  // namespace shipopt::detail
