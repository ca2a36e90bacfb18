/*
 * Maps how a run ended to the program's exit status; only a stalled run's status depends on the
 * method.
 */
#include "descent/run_status.h"

namespace shipopt::detail {

int exitStatusFor(RunEnd end, SubproblemMethod method) {
  switch (end) {
    case RunEnd::kConverged:
    case RunEnd::kStopped:
      return kExitFinished;
    case RunEnd::kStalled:
      return method == SubproblemMethod::kBranching ? kExitFinished : kExitCannotContinue;
    case RunEnd::kInfeasible:
      return kExitInfeasible;
    case RunEnd::kGaveUp:
      return kExitGaveUp;
    case RunEnd::kZeroDirection:
    case RunEnd::kStepVanished:
    case RunEnd::kSubproblemFailed:
    case RunEnd::kPassLimit:
    case RunEnd::kNotFinite:
      return kExitCannotContinue;
    case RunEnd::kBadInput:
      return kExitBadInput;
  }
  // Reached by a value that no case lists, such as one cast from an int.
  return kExitCannotContinue;
}

}  // namespace shipopt::detail
