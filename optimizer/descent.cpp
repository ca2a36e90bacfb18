#include "optimizer/descent.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "optimizer/bfgs_metric.h"
#include "optimizer/constants.h"
#include "optimizer/infeasibility.h"
#include "optimizer/pass_ending.h"
#include "qp/qp_subproblem.h"

namespace shipopt {

namespace {

std::unique_ptr<DescentMetric> metricFor(Metric metric, const Design& start) {
  if (metric == Metric::kBfgs) return std::make_unique<BfgsMetric>(start);
  return std::make_unique<IdentityMetric>();
}

// The subproblem's arrays for n variables and m constraints, sized once for every pass.
void sizeSubproblem(QpSubproblem& subproblem, int n, int m) {
  subproblem.numVars = n;
  subproblem.numCons = m;
  subproblem.hessian.assign(n, std::vector<double>(n, 0.0));
  subproblem.conGrad.assign(n, std::vector<double>(m, 0.0));
  subproblem.negObjGrad.assign(n, 0.0);
  subproblem.conRhs.assign(m, 0.0);
  subproblem.searchDir.assign(n, 0.0);
  subproblem.slacks.assign(m, 0.0);
  subproblem.multipliers.assign(m, 0.0);
}

// A pass's data: H from the metric, the gradients, b = −g.
void fillSubproblem(QpSubproblem& subproblem, const DescentMetric& metric,
                    const Gradients& gradients, const ConstraintValues& g) {
  const int n = subproblem.numVars;
  const int m = subproblem.numCons;
  for (int i = 0; i < n; ++i) {
    for (int k = 0; k < n; ++k) subproblem.hessian[i][k] = metric.at(i, k);
  }
  for (int j = 0; j < m; ++j) subproblem.conRhs[j] = -g[j];
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < m; ++j) subproblem.conGrad[i][j] = gradients.constraints[j][i];
    subproblem.negObjGrad[i] = -gradients.objective[i];
  }
}

// Φ = R · max(0, g_j) + f.
double descentFunction(double f, const ConstraintValues& g, int m, double penalty) {
  return maxViolation(g, m) * penalty + f;
}

}  // namespace

Descent::Descent(const ShipData& data, const Problem& problem, const OptimizeOptions& options,
                 RunObserver* observer)
    : model_(data),
      objective_(model_, options.objective),
      numCons_(problem.constraintCount),
      settings_(problem.settings),
      options_(options),
      start_(problem.start),
      observer_(observer),
      metric_(metricFor(options.metric, problem.start)),
      gradients_(GradientSource::kindFor(options), objective_, problem.constraintCount),
      directions_(directionSolverFor(options, observer)) {}

double Descent::evaluate(const Design& x, ConstraintValues& g) {
  ++evaluations_.objective;
  ++evaluations_.constraints;
  model_.constraints(x, g);
  return objective_(x);
}

Design Descent::fullStep(const Design& x, const Design& d, double& f, ConstraintValues& g) {
  Design trial{};
  for (int i = 0; i < kDesignVariables; ++i) trial[i] = x[i] + d[i];
  f = evaluate(trial, g);
  return trial;
}

void Descent::warn(const std::string& text) const {
  if (observer_ != nullptr) observer_->onWarning(text);
}

OptimizeResult Descent::run() {
  OptimizeResult result;
  RunEnd end = RunEnd::kSubproblemFailed;
  std::string message;
  int passes = 0;
  int matrixCount = 0;
  const int n = kDesignVariables;
  const int m = numCons_;
  DescentMetric& metric = *metric_;
  const bool retakes = metric.retakesValues();

  Design x = start_;
  ConstraintValues g{};
  double f = 0.0;
  if (retakes) {
    model_.constraints(x, g);
    ++evaluations_.constraints;
  } else {
    f = evaluate(x, g);
  }
  double penalty = settings_.penalty;
  std::vector<double> u;
  // What a metric that learns needs of the pass before.
  bool hasPrevious = false;
  Design previousX{};
  Gradients previousGradients;
  std::vector<double> previousU;
  // The last pass's step left x as it was, bit for bit; see below.
  bool frozen = false;

  // One subproblem for every pass, each filling all of its data, so that the arrays (and the
  // exact solver's workspace) are allocated once a run rather than once a pass.
  QpSubproblem subproblem;
  sizeSubproblem(subproblem, n, m);

  for (const std::string& warning : startOutsideBounds(model_.data, x, m)) warn(warning);
  // The pass is taken again at the same x with the metric started afresh; see below.
  bool again = false;
  Gradients gradients;
  for (;;) {
    if (!again) gradients = gradients_.at(x, evaluations_);
    if (hasPrevious && !again) {
      const Design now = lagrangianGradient(gradients, previousU, m);
      const Design before = lagrangianGradient(previousGradients, previousU, m);
      Design s{};
      Design y{};
      for (int i = 0; i < n; ++i) {
        s[i] = x[i] - previousX[i];
        y[i] = now[i] - before[i];
      }
      metric.learn(s, y);
    }

    PassRecord pass;
    if (frozen || again) {
      metric.restart(x);
      pass.metricRestarted = true;
    }
    again = false;
    fillSubproblem(subproblem, metric, gradients, g);
    SearchReport search = directions_->solve(subproblem, penalty, m);
    // A metric that has lost its positive definiteness starts again as at the start, in the
    // units of the current design.
    if (search.status == SearchStatus::kNotPositiveDefinite && metric.restart(x)) {
      fillSubproblem(subproblem, metric, gradients, g);
      pass.metricRestarted = true;
      search = directions_->solve(subproblem, penalty, m);
    }
    pass.elastic = directions_->elastic();
    if (const std::optional<RunEnd> failed = endOfSearch(search.status)) {
      end = *failed;
      message = searchEndMessage(search);
      if (end == RunEnd::kGaveUp) matrixCount = search.matrixCount;
      break;
    }
    Design d{};
    for (int i = 0; i < n; ++i) d[i] = subproblem.searchDir[i];
    u = subproblem.multipliers;
    penalty = liftedPenalty(penalty, u, m);
    if (retakes) {
      model_.constraints(x, g);
      f = objective_(x);
    }

    const double length = euclideanLength(d);
    const double beta = metric.descentMargin(d, length, settings_.gamma);
    const std::optional<RunEnd> stop =
        endBeforeStep({length, maxViolation(g, m), pass.elastic, passes}, settings_,
                      options_.maxPasses);
    // f at the start, counted by a first pass that gets past the pass limit; later passes
    // start from the accepted trial, already counted.
    if (retakes && passes == 0 && (!stop || *stop == RunEnd::kZeroDirection)) {
      ++evaluations_.objective;
    }
    const double phi0 = descentFunction(f, g, m, penalty);
    pass.directionLength = length;
    pass.subproblemWork = directions_->work(search);
    if (stop) {
      end = *stop;
      message = endMessage(end, model_, x, g, m, options_.maxPasses);
    }
    if (stop == RunEnd::kConverged) {
      result.converged = true;
      if (metric.closesWithFullStep()) {
        ConstraintValues closingG{};
        double closingF = 0.0;
        const Design closing = fullStep(x, d, closingF, closingG);
        // descent test at t = 1
        if (descentFunction(closingF, closingG, m, penalty) <= phi0 - beta) {
          x = closing;
          f = closingF;
          g = closingG;
          pass.stepSize = 1.0;
          if (keepPass(pass, x, f, g, m, penalty, passes, result, observer_) ==
              RunObserver::Next::kStop) {
            end = RunEnd::kStopped;
            message = runEndMessage(end);
          }
        }
      }
    }
    if (stop) break;
    // The search stops at the trial it accepts, so the last values evaluated are its own.
    double trialF = 0.0;
    ConstraintValues trialG{};
    const auto phi = [&](const Design& trial) {
      trialF = evaluate(trial, trialG);
      return descentFunction(trialF, trialG, m, penalty);
    };
    // When the descent the test asks for, t·β, lies below the round-off of Φ itself, the
    // test cannot tell a descent direction from one made of the round-off of ∇L, which an
    // ill-conditioned metric magnifies near the optimum; the halvings that follow a refused
    // full step then only wait for a trial that rounds back onto x. So a learning metric
    // tries the full step alone and, refused, takes the pass again at x from a fresh metric.
    const bool unmeasurable =
        metric.learns() && !pass.metricRestarted &&
        beta <= std::numeric_limits<double>::epsilon() * std::fabs(phi0);
    LineSearchSummary step;
    if (unmeasurable) {
      ++step.trials;
      step.trial = fullStep(x, d, trialF, trialG);
      step.descentFunction = descentFunction(trialF, trialG, m, penalty);
      if (!(step.descentFunction <= phi0 - beta)) {
        again = true;
        continue;
      }
      step.accepted = true;
      step.stepSize = 1.0;
    } else {
      step = metric.step(x, d, length, phi0, beta, phi);
    }
    if (!step.accepted) {
      end = RunEnd::kStepVanished;
      message = runEndMessage(end);
      break;
    }
    bool moved = false;
    bool same = true;
    for (int i = 0; i < n; ++i) {
      if (std::fabs(x[i] - step.trial[i]) > kMovementThreshold) moved = true;
      if (x[i] != step.trial[i]) same = false;
    }
    if (metric.learns()) {
      previousX = x;
      previousGradients = gradients;
      previousU = u;
      hasPrevious = true;
    }
    x = step.trial;
    f = trialF;
    g = trialG;
    pass.stepSize = step.stepSize;
    if (keepPass(pass, x, f, g, m, penalty, passes, result, observer_) ==
        RunObserver::Next::kStop) {
      end = RunEnd::kStopped;
      message = runEndMessage(end);
      break;
    }
    if (!moved && metric.endsWhenStalled()) {
      end = RunEnd::kStalled;
      message = stalledMessage(maxViolation(g, m), length);
      break;
    }
    // A step accepted only once it rounds back onto x itself: Φ cannot fall along d in
    // floating point, and a metric that learns nothing from s = 0 would give the same pass
    // for ever. An ill-conditioned metric makes such a d from the round-off of ∇L near the
    // optimum, so the metric starts again from x; a metric just started again that still
    // gives no step ends the run as one that stopped moving.
    if (same && metric.learns()) {
      if (pass.metricRestarted) {
        end = RunEnd::kStalled;
        message = stalledMessage(maxViolation(g, m), length);
        break;
      }
      frozen = true;
    } else {
      frozen = false;
    }
  }

  result.matrixCount = matrixCount;
  finishResult(end, message, passes, evaluations_, objective_, x, m, u, result,
               options_.gradients);
  return result;
}

QpSubproblem firstSubproblem(const ShipData& data, const Problem& problem,
                             const OptimizeOptions& options) {
  const ShipModel model(data);
  const ObjectiveFunction objective(model, options.objective);
  const int m = problem.constraintCount;
  Design x = problem.start;
  ConstraintValues g{};
  model.constraints(x, g);
  Evaluations counts;
  const Gradients gradients =
      GradientSource(GradientSource::kindFor(options), objective, m).at(x, counts);
  QpSubproblem subproblem;
  sizeSubproblem(subproblem, kDesignVariables, m);
  fillSubproblem(subproblem, *metricFor(options.metric, problem.start), gradients, g);
  subproblem.limits = options.searchLimits;
  return subproblem;
}

}  // namespace shipopt
