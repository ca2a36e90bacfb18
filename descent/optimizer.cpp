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
  refused.design = problem.design;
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
  if (const std::optional<Conflict> conflict =
          checkCombination(options.method, options.metric, options.gradients)) {
    return refusedRun(problem, conflict->kind == ConflictKind::kMetricNeedsExactMethod
                                   ? "the bfgs metric needs the exact subproblem method"
                                   : "exact gradients need the exact subproblem method");
  }
  Descent descent(data, problem, options, observer);
  return withSensitivities(data, options, descent.run());
}

}  // namespace shipopt::detail
