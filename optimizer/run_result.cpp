#include "optimizer/run_result.h"

#include "optimizer/gradients.h"
#include "optimizer/objective_function.h"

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

void finishResult(RunEnd end, const std::string& message, int passes,
                  const Evaluations& evaluations, const ObjectiveFunction& f, const Design& x,
                  int m, const std::vector<double>& u, OptimizeResult& result) {
  result.end = end;
  result.message = message;
  result.passes = passes;
  result.evaluations = evaluations;
  result.design = x;
  result.objective = f(x);
  result.cost = f.model->cost(x);
  f.model->constraints(x, result.constraints);
  result.constraintCount = m;
  result.multipliers = u;
  result.stationarityResidual = stationarityResidual(centralDifferences(f, x), u, m);
}

}  // namespace shipopt
