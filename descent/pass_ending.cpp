/*
 * Decides how a pass ends the run, words that end, and records the passes that were accepted. An
 * empty optional means that the run goes on.
 */
#include "descent/pass_ending.h"

#include <string>

#include "descent/infeasibility.h"
#include "ship/constraint_table.h"

namespace shipopt::detail {

std::optional<RunEnd> endOfSearch(SearchStatus status) {
  // Must precede the general test, which would report any status without a direction as a failed
  // subproblem.
  if (status == SearchStatus::kGaveUp) return RunEnd::kGaveUp;
  if (!yieldsDirection(status)) return RunEnd::kSubproblemFailed;
  return std::nullopt;
}

std::string searchEndMessage(const SearchReport& search) {
  if (search.status == SearchStatus::kGaveUp) {
    return "a subproblem search passed its limits after " + std::to_string(search.matrixCount) +
           " pivots";
  }
  return subproblemFailedMessage(search.status);
}

std::optional<RunEnd> endBeforeStep(const DirectionFound& found, const Problem& settings,
                                    int maxPasses) {
  const bool isShort = !(found.length > settings.directionTolerance);
  if (isShort && !(found.violation > settings.violationTolerance)) return RunEnd::kConverged;
  // A short direction gets here only with the violation above its tolerance, since convergence has
  // already returned.
  if (found.elastic && isShort) return RunEnd::kInfeasible;
  // With maxPasses = 3 and three passes accepted, the fourth direction is still tested for
  // convergence, then the run stops before its step.
  if (maxPasses > 0 && found.passes >= maxPasses) return RunEnd::kPassLimit;
  if (found.length == 0) return RunEnd::kZeroDirection;
  return std::nullopt;
}

std::string endMessage(RunEnd end, const ShipModel& model, const Design& x,
                       const ConstraintValues& g, int m, int maxPasses) {
  switch (end) {
    case RunEnd::kInfeasible:
      return infeasibleMessage(model, x, g, m, kActiveTolerance);
    case RunEnd::kPassLimit:
      return passLimitMessage(maxPasses);
    default:
      return runEndMessage(end);
  }
}

RunObserver::Next keepPass(PassRecord record, const Design& x, double f, const ConstraintValues& g,
                           int m, double penalty, int& passes, OptimizeResult& result,
                           RunObserver* observer) {
  // `passes` is the caller's counter, raised before use: from 0, the first record is pass 1.
  record.pass = ++passes;
  record.design = x;
  record.objective = f;
  record.maxViolation = maxViolation(g, m);
  // A violation of 0.02 with penalty 10 and f = 1.5 gives 1.7.
  record.descentFunction = record.maxViolation * penalty + f;
  record.penalty = penalty;
  // Stored before the observer is asked, so a pass on which it stops the run is still in the
  // history.
  result.history.push_back(record);
  return observer != nullptr ? observer->onPass(record) : RunObserver::Next::kContinue;
}

}  // namespace shipopt::detail
