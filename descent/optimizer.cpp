/*
 * Settles the strategies before a descent exists, so a bad combination of options comes back as an
 * ordinary result with a message. Otherwise the descent runs to its end and its result passes
 * through the optional sensitivities.
 */
#include "descent/optimizer.h"

#include "descent/descent.h"
#include "descent/sensitivities.h"
#include "descent/strategies.h"

namespace shipopt::detail {

namespace {

// A run refused before any evaluation: its options do not go together.
OptimizeResult refusedRun(const Problem& problem, const std::string& message) {
  OptimizeResult refused;
  refused.end = RunEnd::kSubproblemFailed;
  refused.message = message;
  // The problem's own design goes back unchanged, since no step was taken.
  refused.design = problem.design;
  refused.constraintCount = problem.constraintCount;
  return refused;
}

OptimizeResult withSensitivities(const ShipData& data, const OptimizeOptions& options,
                                OptimizeResult result) {
  if (options.sensitivities) {
    // Needs the finished result, and is taken whatever end the run came to.
    result.sensitivities = sensitivitiesAt(data, options.objective, result);
  }
  return result;
}

}  // namespace

OptimizeResult optimize(const ShipData& data, const Problem& problem,
                        const OptimizeOptions& options, RunObserver* observer) {
  const StrategyChoice choice = strategiesFor(options);
  if (!choice.chosen) return refusedRun(problem, choice.refusal);
  // Dereferencing is valid only after the refusal test above.
  Descent descent(data, problem, options, *choice.chosen, observer);
  return withSensitivities(data, options, descent.run());
}

}  // namespace shipopt::detail
