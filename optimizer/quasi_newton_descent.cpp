/*
 * Minimises a penalised objective with a curvature matrix learned from successive gradients. Each
 * pass takes gradients at x, updates the matrix from the previous pass's point, gradients and
 * multipliers, solves a subproblem for a step and new multipliers, and searches along that step. f
 * and g travel with x, so an accepted trial's values serve the next pass without another
 * evaluation. Each way out of the loop sets an end and a message before finishResult fills in the
 * result.
 */
#include "optimizer/quasi_newton_descent.h"

#include <cmath>
#include <optional>
#include <string>

#include "optimizer/exact_direction.h"
#include "optimizer/infeasibility.h"
#include "optimizer/line_search.h"
#include "optimizer/pass_ending.h"
#include "qp/qp_subproblem.h"

namespace shipopt {

// objective_ is built on this object's own model_, so model_ must stay declared before it: members
// initialise in declaration order.
QuasiNewtonDescent::QuasiNewtonDescent(const ShipData& data, const Problem& problem,
                                       const OptimizeOptions& options, RunObserver* observer)
    : model_(data),
      objective_(model_, options.objective),
      numCons_(problem.constraintCount),
      settings_(problem.settings),
      options_(options),
      start_(problem.start),
      observer_(observer) {}

double QuasiNewtonDescent::evaluate(const Design& x, ConstraintValues& g) {
  ++evaluations_.objective;
  ++evaluations_.constraints;
  model_.constraints(x, g);
  return objective_(x);
}

Gradients QuasiNewtonDescent::differences(const Design& x) {
  ++evaluations_.gradients;
  // The exact route returns before the value counters move, so it counts one gradient point and no
  // objective or constraint points.
  if (options_.gradients == GradientMethod::kExact) return exactGradients(objective_, x);
  evaluations_.objective += 2 * kDesignVariables;
  evaluations_.constraints += 2 * kDesignVariables;
  return centralDifferences(objective_, x);
}

double QuasiNewtonDescent::descentFunction(double f, const ConstraintValues& g,
                                           double penalty) const {
  return maxViolation(g, numCons_) * penalty + f;
}

OptimizeResult QuasiNewtonDescent::run() {
  OptimizeResult result;
  RunEnd end = RunEnd::kSubproblemFailed;
  std::string message;
  int passes = 0;
  const int n = kDesignVariables;
  const int m = numCons_;

  Design x = start_;
  ConstraintValues g{};
  double f = evaluate(x, g);
  double penalty = settings_.penalty;
  // Lives outside the loop because it holds the elastic price, which must carry over from pass to
  // pass.
  ExactDirection exactDirection;
  BfgsMetric metric(x);
  bool hasPrevious = false;
  Design previousX{};
  Gradients previousGradients;
  std::vector<double> previousU;
  std::vector<double> u;

  // Captures by reference, so x, f, g and penalty must already describe the accepted point when
  // this is called.
  const auto accept = [&](const PassRecord& record) {
    return keepPass(record, x, f, g, m, penalty, passes, result, observer_);
  };

  // One subproblem for every pass, each filling all of its data, so that the arrays (and the
  // exact solver's workspace) are allocated once a run rather than once a pass.
  QpSubproblem subproblem;
  subproblem.numVars = n;
  subproblem.numCons = m;
  subproblem.hessian.assign(n, std::vector<double>(n, 0.0));
  subproblem.conGrad.assign(n, std::vector<double>(m, 0.0));
  subproblem.negObjGrad.assign(n, 0.0);
  subproblem.conRhs.assign(m, 0.0);
  const auto loadMetric = [&] {
    for (int i = 0; i < n; ++i) {
      for (int k = 0; k < n; ++k) subproblem.hessian[i][k] = metric.at(i, k);
    }
  };

  for (const std::string& warning : startOutsideBounds(model_.data, x, m)) {
    if (observer_ != nullptr) observer_->onWarning(warning);
  }
  for (;;) {
    const Gradients gradients = differences(x);
    if (hasPrevious) {
      // Both Lagrangian gradients use the previous pass's multipliers, so y measures the effect of
      // moving x and not of the change in u.
      const Design now = lagrangianGradient(gradients, previousU, m);
      const Design before = lagrangianGradient(previousGradients, previousU, m);
      Design s{};
      Design y{};
      for (int i = 0; i < n; ++i) {
        s[i] = x[i] - previousX[i];
        y[i] = now[i] - before[i];
      }
      metric.update(s, y);
    }

    loadMetric();
    // The linearised constraint g + ∇g·d ≤ 0 puts −g on the right: g = −0.2 leaves 0.2 of room,
    // while g = 0.1 demands a decrease of 0.1.
    for (int j = 0; j < m; ++j) subproblem.conRhs[j] = -g[j];
    for (int i = 0; i < n; ++i) {
      // Gradients are indexed by constraint first and the subproblem by variable first, hence the
      // swapped indices.
      for (int j = 0; j < m; ++j) subproblem.conGrad[i][j] = gradients.constraints[j][i];
      subproblem.negObjGrad[i] = -gradients.objective[i];
    }
    SearchReport search = subproblem.solveExact();
    PassRecord pass;
    // A metric that has lost its positive definiteness starts again as at the start, in the
    // units of the current design.
    if (search.status == SearchStatus::kNotPositiveDefinite) {
      // Only the matrix is reloaded; the gradients and right-hand sides filled above serve the
      // second solve. There is one restart a pass: a second such status goes on to endOfSearch.
      metric = BfgsMetric(x);
      loadMetric();
      pass.metricRestarted = true;
      search = subproblem.solveExact();
    }
    // Placed after the restart so that an infeasible report from either solve is handled, with
    // whichever metric is then loaded.
    search = exactDirection.elasticIfInfeasible(subproblem, search, penalty, m, pass.elastic);
    if (const std::optional<RunEnd> failed = endOfSearch(search.status)) {
      end = *failed;
      message = searchEndMessage(search);
      break;
    }
    Design d{};
    for (int i = 0; i < n; ++i) d[i] = subproblem.searchDir[i];
    u = subproblem.multipliers;
    // Must precede phi0, so that the starting value and the trials are weighed with the same
    // penalty. A penalty of 10 with multipliers 4 and 9 becomes 13.
    penalty = liftedPenalty(penalty, u, m);

    const double length = euclideanLength(d);
    const double beta = settings_.gamma * metric.quadraticForm(d);
    const double violation = maxViolation(g, m);
    const double phi0 = descentFunction(f, g, penalty);
    pass.directionLength = length;
    pass.subproblemWork = search.iterations;
    const std::optional<RunEnd> stop =
        endBeforeStep({length, violation, pass.elastic, passes}, settings_, options_.maxPasses);
    if (stop) {
      end = *stop;
      message = endMessage(end, model_, x, g, m, options_.maxPasses);
    }
    if (stop == RunEnd::kConverged) {
      result.converged = true;
      Design closing{};
      // The closing trial takes d at full length; if it fails the test below, x, f and g stay as
      // they were.
      for (int i = 0; i < n; ++i) closing[i] = x[i] + d[i];
      ConstraintValues closingG{};
      const double closingF = evaluate(closing, closingG);
      // descent test at t = 1
      if (descentFunction(closingF, closingG, penalty) <= phi0 - beta) {
        x = closing;
        f = closingF;
        g = closingG;
        pass.stepSize = 1.0;
        // A stop asked for here replaces the converged end and its message, but leaves
        // result.converged as set above.
        if (accept(pass) == RunObserver::Next::kStop) {
          end = RunEnd::kStopped;
          message = runEndMessage(end);
        }
      }
    }
    if (stop) break;
    // The search stops at the trial it accepts, so the last values evaluated are its own.
    double trialF = 0.0;
    ConstraintValues trialG{};
    const LineSearchSummary step = lineSearchAlong(x, d, phi0, beta, [&](const Design& trial) {
      trialF = evaluate(trial, trialG);
      return descentFunction(trialF, trialG, penalty);
    });
    if (!step.accepted) {
      end = RunEnd::kStepVanished;
      message = runEndMessage(end);
      break;
    }
    // The old point is saved before x moves; saved afterwards, it would make the next s zero.
    previousX = x;
    previousGradients = gradients;
    previousU = u;
    hasPrevious = true;
    x = step.trial;
    f = trialF;
    g = trialG;
    pass.stepSize = step.stepSize;
    if (accept(pass) == RunObserver::Next::kStop) {
      end = RunEnd::kStopped;
      message = runEndMessage(end);
      break;
    }
  }

  // After a failed search u still holds the previous pass's multipliers, or is empty if the first
  // search failed.
  finishResult(end, message, passes, evaluations_, objective_, x, m, u, result,
               options_.gradients);
  return result;
}

}  // namespace shipopt
