#include "optimizer/run_result.h"

namespace shipopt {

const char* runEndText(RunEnd end) {
  switch (end) {
    case RunEnd::kConverged:
      return "converged";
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

}  // namespace shipopt
