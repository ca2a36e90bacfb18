/*
 * Puts the way a run ended into words and fills in its result. The three switches read the same
 * enum at different detail: a short verdict that merges several ends, a name distinct for each
 * end, and a fixed sentence. Two ends whose sentence depends on a number or a status have it built
 * by functions of their own. finishResult then stores the end and its message and computes the
 * reported values afresh at the final design.
 */
#include "optimizer/run_result.h"

#include "optimizer/gradients.h"
#include "optimizer/objective_function.h"

namespace shipopt {

const char* runEndText(RunEnd end) {
  switch (end) {
    case RunEnd::kConverged:
      return "converged";
    // A stall and a spent pass limit read as a stop here; runEndName keeps them apart.
    case RunEnd::kStalled:
    case RunEnd::kPassLimit:
    case RunEnd::kStopped:
      return "stopped";
    case RunEnd::kGaveUp:
      return "gave up";
    case RunEnd::kZeroDirection:
    case RunEnd::kStepVanished:
    case RunEnd::kSubproblemFailed:
      return "could not continue";
  }
  // Reached by a value that no case lists. Without a default case, a compiler can warn when a new
  // end is left out.
  return "unknown end";
}

const char* runEndName(RunEnd end) {
  switch (end) {
    case RunEnd::kConverged:
      return "converged";
    case RunEnd::kStalled:
      return "stalled";
    case RunEnd::kPassLimit:
      return "pass-limit";
    case RunEnd::kStopped:
      return "stopped";
    case RunEnd::kGaveUp:
      return "gave-up";
    case RunEnd::kZeroDirection:
      return "zero-direction";
    case RunEnd::kStepVanished:
      return "step-vanished";
    case RunEnd::kSubproblemFailed:
      return "subproblem-failed";
  }
  return "unknown";
}

const char* runEndMessage(RunEnd end) {
  switch (end) {
    case RunEnd::kConverged:
      return "direction length and violation within their tolerances";
    case RunEnd::kStalled:
      return "the last pass moved no variable by more than 1e-6";
    case RunEnd::kStopped:
      return "the caller asked the run to stop";
    case RunEnd::kZeroDirection:
      return "the search direction has length 0; the iteration cannot continue";
    case RunEnd::kStepVanished:
      return "the step size halved to 0 without a descent; the iteration cannot continue";
    // These give empty text; passLimitMessage and subproblemFailedMessage build two of them from
    // values the enum does not carry.
    case RunEnd::kPassLimit:
    case RunEnd::kGaveUp:
    case RunEnd::kSubproblemFailed:
      break;
  }
  return "";
}

std::string passLimitMessage(int maxPasses) {
  return "no convergence within " + std::to_string(maxPasses) + " passes";
}

std::string subproblemFailedMessage(SearchStatus status) {
  return std::string("the direction-finding subproblem failed: ") + searchStatusText(status) +
         "; the iteration cannot continue";
}

// f.model is dereferenced unchecked, so it must be set.
void finishResult(RunEnd end, const std::string& message, int passes,
                  const Evaluations& evaluations, const ObjectiveFunction& f, const Design& x,
                  int m, const std::vector<double>& u, OptimizeResult& result,
                  GradientMethod gradients) {
  result.end = end;
  result.message = message;
  result.passes = passes;
  result.evaluations = evaluations;
  result.design = x;
  result.objective = f(x);
  result.cost = f.model->cost(x);
  result.derived = f.model->derived(x);
  f.model->constraints(x, result.constraints);
  result.constraintCount = m;
  result.multipliers = u;
  result.stationarityResidual = stationarityResidual(gradientsAt(gradients, f, x), u, m);
  // Counts the gradient evaluation made just above; it must follow the copy of `evaluations`,
  // which would overwrite it.
  ++result.evaluations.gradients;
}

}  // namespace shipopt
