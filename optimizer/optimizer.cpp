#include "optimizer/optimizer.h"

#include <cmath>
#include <optional>
#include <string>

#include "optimizer/constants.h"
#include "optimizer/exact_direction.h"
#include "optimizer/gradients.h"
#include "optimizer/infeasibility.h"
#include "optimizer/line_search.h"
#include "optimizer/pass_ending.h"
#include "optimizer/quasi_newton_descent.h"
#include "optimizer/sensitivities.h"

namespace shipopt {

Descent::Descent(const ShipData& data, const Problem& problem, const OptimizeOptions& options,
                 RunObserver* observer)
    : model_(data),
      objective_(model_, options.objective),
      numCons_(problem.constraintCount),
      settings_(problem.settings),
      options_(options),
      observer_(observer),
      design_(problem.start),
      penalty_(problem.settings.penalty) {
  // The first pass's right-hand sides.
  evaluateConstraints(design_);
  ++evaluations_.constraints;
}

// Evaluations are counted once per point (see Evaluations), where the iteration reaches a
// new one, not in these three: the iteration evaluates again at points it has evaluated
// before, and each constraint's differences at the points of the others.
double Descent::evaluateObjective(const Design& x) { return objective_(x); }

void Descent::evaluateConstraints(const Design& x) { model_.constraints(x, constraintValues_); }

double Descent::evaluateConstraint(int j, const Design& x) { return model_.constraint(j, x); }

double Descent::descentFunction(const Design& x) {
  const double f = evaluateObjective(x);
  const double v = maxViolation(constraintValues_, numCons_);
  return v * penalty_ + f;
}

double Descent::objectiveGradient(int i) {
  design_[i] = design_[i] + kFiniteDifferenceStep;
  const double a = evaluateObjective(design_);
  design_[i] = design_[i] - kFiniteDifferenceSpan;
  const double b = evaluateObjective(design_);
  const double result = (a - b) / kFiniteDifferenceSpan;
  design_[i] = design_[i] + kFiniteDifferenceStep;
  return result;
}

double Descent::constraintGradient(int i, int j) {
  design_[i] = design_[i] + kFiniteDifferenceStep;
  const double a = evaluateConstraint(j, design_);
  design_[i] = design_[i] - kFiniteDifferenceSpan;
  const double b = evaluateConstraint(j, design_);
  const double result = (a - b) / kFiniteDifferenceSpan;
  design_[i] = design_[i] + kFiniteDifferenceStep;
  return result;
}

void Descent::buildSubproblem(QpSubproblem& subproblem) {
  const int n = kDesignVariables;
  const int m = numCons_;
  subproblem.hessian.assign(n, std::vector<double>(n, 0.0));
  subproblem.conGrad.assign(n, std::vector<double>(m, 0.0));
  subproblem.negObjGrad.assign(n, 0.0);
  subproblem.conRhs.assign(m, 0.0);
  subproblem.searchDir.assign(n, 0.0);
  subproblem.slacks.assign(m, 0.0);
  subproblem.multipliers.assign(m, 0.0);
  subproblem.numVars = n;
  subproblem.numCons = m;
  subproblem.limits = options_.searchLimits;
  subproblem.dumpPath = options_.dumpPath;
  if (observer_ != nullptr) {
    RunObserver* observer = observer_;
    subproblem.onInitialTableau = [observer](const Tableau& t) { observer->onInitialTableau(t); };
  }

  for (int j = 0; j < m; ++j) subproblem.conRhs[j] = -constraintValues_[j];
  ++evaluations_.gradients;
  if (options_.gradients == GradientMethod::kExact) {
    // All at once, and the design does not move: there are no steps to take in place.
    const Gradients exact = exactGradients(objective_, design_);
    for (int i = 0; i < n; ++i) {
      for (int c = 0; c < n; ++c) subproblem.hessian[i][c] = i == c ? 1.0 : 0.0;
      for (int j = 0; j < m; ++j) subproblem.conGrad[i][j] = exact.constraints[j][i];
      subproblem.negObjGrad[i] = -exact.objective[i];
    }
    return;
  }
  // The points x ± h eᵢ; every constraint's difference evaluates its own, moved by the
  // round-off of the one before, but they count as these 2n.
  evaluations_.objective += 2 * n;
  if (m > 0) evaluations_.constraints += 2 * n;
  for (int i = 0; i < n; ++i) {
    for (int c = 0; c < n; ++c) subproblem.hessian[i][c] = i == c ? 1.0 : 0.0;
    for (int j = 0; j < m; ++j) subproblem.conGrad[i][j] = constraintGradient(i, j);
    subproblem.negObjGrad[i] = -objectiveGradient(i);
  }
}

SearchReport Descent::findDirection() {
  QpSubproblem subproblem;
  buildSubproblem(subproblem);
  SearchReport report;
  elastic_ = false;
  if (options_.method == SubproblemMethod::kExact) {
    report = exactDirection_.elasticIfInfeasible(subproblem, subproblem.solveExact(), penalty_,
                                                 numCons_, elastic_);
  } else {
    subproblem.buildKkt();
    report = subproblem.solve();
  }
  if (!yieldsDirection(report.status)) return report;
  for (int i = 0; i < kDesignVariables; ++i) direction_[i] = subproblem.searchDir[i];
  penalty_ = liftedPenalty(penalty_, subproblem.multipliers, numCons_);
  multipliers_ = subproblem.multipliers;
  return report;
}

void Descent::warn(const std::string& text) {
  if (observer_ != nullptr) observer_->onWarning(text);
}

OptimizeResult Descent::run() {
  OptimizeResult result;
  RunEnd end = RunEnd::kSubproblemFailed;
  std::string message;
  int passes = 0;
  int matrixCount = 0;
  for (const std::string& warning : startOutsideBounds(model_.data, design_, numCons_)) {
    warn(warning);
  }
  for (;;) {
    const SearchReport search = findDirection();
    // Before the give-up test: a dump that failed on the search that gives up is still told.
    if (search.dumpFailed && !dumpWarned_) {
      dumpWarned_ = true;
      warn("cannot write " + options_.dumpPath + "; the search goes on without it");
    }
    if (const std::optional<RunEnd> failed = endOfSearch(search.status)) {
      end = *failed;
      message = searchEndMessage(search);
      if (end == RunEnd::kGaveUp) matrixCount = search.matrixCount;
      break;
    }
    if (search.status == SearchStatus::kExhausted) {
      warn("subproblem search ended without a complementary solution after " +
           std::to_string(search.matrixCount) + " pivots; using its last feasible point");
    }

    evaluateConstraints(design_);
    const double length = euclideanLength(direction_);
    beta_ = (length * settings_.gamma) * length;
    const std::optional<RunEnd> stop =
        endBeforeStep({length, maxViolation(constraintValues_, numCons_), elastic_, passes},
                      settings_, options_.maxPasses);
    // f at the start, counted by a first pass that gets past the pass limit; later passes
    // start from the accepted trial, already counted.
    if (passes == 0 && (!stop || *stop == RunEnd::kZeroDirection)) ++evaluations_.objective;
    if (stop) {
      end = *stop;
      message = endMessage(end, model_, design_, constraintValues_, numCons_, options_.maxPasses);
      break;
    }
    const double phi0 = descentFunction(design_);
    const LineSearchSummary step =
        lineSearch(design_, direction_, length, phi0, beta_, [this](const Design& trial) {
          ++evaluations_.objective;
          ++evaluations_.constraints;
          evaluateConstraints(trial);
          return descentFunction(trial);
        });
    if (!step.accepted) {
      end = RunEnd::kStepVanished;
      message = runEndMessage(end);
      break;
    }

    bool moved = false;
    for (int i = 0; i < kDesignVariables; ++i) {
      if (std::fabs(design_[i] - step.trial[i]) > kMovementThreshold) moved = true;
    }
    design_ = step.trial;
    PassRecord record;
    record.stepSize = step.stepSize;
    record.directionLength = length;
    record.subproblemWork =
        options_.method == SubproblemMethod::kExact ? search.iterations : search.matrixCount;
    record.elastic = elastic_;
    // The line search's last evaluation was the accepted trial's, so constraintValues_ are its.
    if (keepPass(record, design_, evaluateObjective(design_), constraintValues_, numCons_,
                 penalty_, passes, result, observer_) == RunObserver::Next::kStop) {
      end = RunEnd::kStopped;
      message = runEndMessage(end);
      break;
    }
    if (!moved) {
      end = RunEnd::kStalled;
      message = stalledMessage(maxViolation(constraintValues_, numCons_), length);
      break;
    }
  }

  result.matrixCount = matrixCount;
  finishResult(end, message, passes, evaluations_, objective_, design_, numCons_, multipliers_,
               result, options_.gradients);
  return result;
}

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
  if (options.metric == Metric::kBfgs) {
    if (options.method != SubproblemMethod::kExact) {
      return refusedRun(problem, "the bfgs metric needs the exact subproblem method");
    }
    QuasiNewtonDescent descent(data, problem, options, observer);
    return withSensitivities(data, options, descent.run());
  }
  Descent descent(data, problem, options, observer);
  return withSensitivities(data, options, descent.run());
}

}  // namespace shipopt
