/*
 * Puts the end of a run into words and fills in the result at the final design. Three switches
 * give an end its broad kind, its own name and, where no figures are needed, a full sentence; the
 * small builders beside them word the messages that carry a number or a status. finishResult comes
 * after the iteration, evaluates the model at the final design and may replace the end it was
 * given.
 */
#include "descent/run_result.h"

#include <cstdio>
#include <cmath>

#include "descent/gradients.h"
#include "descent/objective_function.h"

namespace shipopt::detail {

// Several ends share a text, so it cannot be turned back into an end: a stall, a pass limit and a
// caller's stop all read "stopped". With no default in the switch, a compiler can warn when a new
// end is not listed; the return after it covers a value outside the enumerators.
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
    case RunEnd::kNotFinite:
      return "could not continue";
    case RunEnd::kInfeasible:
      return "infeasible";
    case RunEnd::kBadInput:
      return "bad input";
  }
  return "unknown end";
}

// Unlike runEndText, no two ends share a name here, so a script can tell a stall from a caller's
// stop.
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
    case RunEnd::kInfeasible:
      return "infeasible";
    case RunEnd::kNotFinite:
      return "not-finite";
    case RunEnd::kBadInput:
      return "bad-input";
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
    case RunEnd::kNotFinite:
      return "the objective or the building cost at the final design is not a finite number; "
             "the iteration cannot continue";
    // Listed by name rather than under a default, which keeps the compiler's warning for an end
    // added later.
    case RunEnd::kPassLimit:
    case RunEnd::kGaveUp:
    case RunEnd::kSubproblemFailed:
    case RunEnd::kInfeasible:
    case RunEnd::kBadInput:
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

std::string stalledMessage(double maxViolation, double directionLength) {
  // A %.6g figure takes at most 13 characters, as in -1.23457e-308, so the 37 fixed characters,
  // two figures and the terminator need 64 bytes.
  char figures[96];
  std::snprintf(figures, sizeof figures, "largest violation %.6g, direction length %.6g",
                maxViolation, directionLength);
  return std::string("the design stopped moving before the convergence test held (") + figures +
         ")";
}

std::string elasticSettledMessage(double maxViolation) {
  char figure[32];
  std::snprintf(figure, sizeof figure, "%.6g", maxViolation);
  return std::string("the elastic iteration settled at a largest violation of ") + figure +
         " though a design within the violation tolerance exists; the iteration cannot continue";
}

// Writes only the fields that describe the end and the final design; history, matrixCount, polish,
// sensitivities and verdict keep what the caller put there. f.model must point to a model, since
// it is used without a test.
void finishResult(RunEnd end, const std::string& message, int passes,
                  const Evaluations& evaluations, const ObjectiveFunction& f, const Design& x,
                  int m, const std::vector<double>& u, OptimizeResult& result,
                  GradientMethod gradients, const double* knownResidual) {
  result.end = end;
  // A convergence recorded earlier is kept: a result that arrives with converged true and ends as
  // kStopped stays converged.
  result.converged = result.converged || end == RunEnd::kConverged;
  result.message = message;
  result.passes = passes;
  result.evaluations = evaluations;
  result.design = x;
  // Four values at one design, each of which took L^1.6 and the rest on its own: the powers
  // once, which the overloads that share them turn into the same bits.
  const ShipModel::PowersOf<double> powers = f.model->powersAt(x);
  result.objective = f(x, powers);
  result.cost = f.model->cost(x, powers);
  result.derived = f.model->derived(x, powers);
  f.model->constraints(x, powers, result.constraints);
  result.constraintCount = m;
  result.multipliers = u;
  // A pointer rather than a value, so that "not known" stays distinct from a known residual of 0
  // or NaN.
  if (knownResidual != nullptr) {
    result.stationarityResidual = *knownResidual;
  } else {
    result.stationarityResidual = stationarityResidual(gradientsAt(gradients, f, x), u, m);
    // Added to the result's copy, as the caller's counts are const; a known residual takes no new
    // derivatives and adds nothing.
    ++result.evaluations.gradients;
  }
  const CostSplit& cost = result.cost;
  // isfinite rejects infinities as well as NaN, and the cost parts are tested one by one beside
  // the building cost.
  const bool finite = std::isfinite(result.objective) && std::isfinite(cost.steel) &&
                      std::isfinite(cost.outfit) && std::isfinite(cost.machinery) &&
                      std::isfinite(cost.building());
  // Only these two ends are replaced: a run that reached its pass limit with a NaN cost keeps that
  // end and its message. The test has to follow the assignments above, since it overrides three of
  // them.
  if (!finite && (end == RunEnd::kConverged || end == RunEnd::kStalled)) {
    // No design with a cost that is no number is an answer, whatever the tests said.
    result.end = RunEnd::kNotFinite;
    result.message = runEndMessage(RunEnd::kNotFinite);
    // Also clears a convergence carried in from before; the figures that are not finite stay in
    // the result.
    result.converged = false;
  }
}

}  // namespace shipopt::detail
