#include "descent/descent.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "descent/constants.h"
#include "descent/infeasibility.h"
#include "descent/pass_ending.h"
#include "descent/polish.h"
#include "descent/requirement_change.h"
#include "qp/qp_subproblem.h"

namespace shipopt::detail {

namespace {

// The subproblem's arrays for n variables and m constraints, sized once for every pass.
void sizeSubproblem(QpSubproblem& subproblem, int n, int m) {
  QpData& data = subproblem.data;
  data.numVars = n;
  data.numCons = m;
  data.hessian.assign(n, std::vector<double>(n, 0.0));
  data.conGrad.assign(n, std::vector<double>(m, 0.0));
  data.negObjGrad.assign(n, 0.0);
  data.conRhs.assign(m, 0.0);
  QpSolution& solution = subproblem.solution;
  solution.searchDir.assign(n, 0.0);
  solution.slacks.assign(m, 0.0);
  solution.multipliers.assign(m, 0.0);
}

// A pass's data: H from the metric, the gradients, b = −g.
void fillSubproblem(QpData& data, const DescentMetric& metric, const Gradients& gradients,
                    const ConstraintValues& g) {
  const int n = data.numVars;
  const int m = data.numCons;
  for (int i = 0; i < n; ++i) {
    for (int k = 0; k < n; ++k) data.hessian[i][k] = metric.at(i, k);
  }
  for (int j = 0; j < m; ++j) data.conRhs[j] = -g[j];
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < m; ++j) data.conGrad[i][j] = gradients.constraints[j][i];
    data.negObjGrad[i] = -gradients.objective[i];
  }
}

}  // namespace

Descent::Descent(const ShipData& data, const Problem& problem, const OptimizeOptions& options,
                 const Strategies& strategies, RunObserver* observer)
    : model_(data),
      objective_(model_, options.objective),
      numCons_(problem.constraintCount),
      settings_(problem),
      options_(options),
      observer_(observer),
      metric_(strategies.metric->make(problem.design)),
      steps_(strategies.metric->steps),
      learns_(strategies.metric->learns),
      gradients_(strategies.gradientKind(), objective_, problem.constraintCount),
      directions_(strategies.direction->make(options, observer)),
      certifies_(strategies.direction->certifies),
      box_(data, problem.constraintCount),
      x_(problem.design),
      penalty_(problem.penalty) {
  sizeSubproblem(subproblem_, kDesignVariables, numCons_);
}

double Descent::evaluate(const Design& x, ConstraintValues& g) {
  ++evaluations_.objective;
  ++evaluations_.constraints;
  // f and g at one design take the same powers, and the overloads that share them give the
  // bits of those that take their own.
  const ShipModel::PowersOf<double> powers = model_.powersAt(x);
  model_.constraints(x, powers, g);
  return objective_(x, powers);
}

Design Descent::fullStep(const Design& x, const Design& d, double& f, ConstraintValues& g) {
  Design trial{};
  for (int i = 0; i < kDesignVariables; ++i) trial[i] = x[i] + d[i];
  if (certifies_) trial = box_.clipped(trial);
  f = evaluate(trial, g);
  return trial;
}

double Descent::descentFunction(double f, const ConstraintValues& g) const {
  return maxViolation(g, numCons_) * penalty_ + f;
}

void Descent::warn(const std::string& text) const {
  if (observer_ != nullptr) observer_->onWarning(text);
}

OptimizeResult Descent::run() {
  if (steps_.retakesValues) {
    model_.constraints(x_, g_);
    ++evaluations_.constraints;
  } else {
    f_ = evaluate(x_, g_);
  }
  for (const std::string& warning : startOutsideBounds(model_.data, x_, numCons_)) warn(warning);
  Pass current;
  bool again = false;
  std::optional<Ending> ending;
  while (!ending) ending = pass(current, again);
  // An end that gives no answer, at a design that misses the requirements, may be the ship's
  // own: then the verdict is the answer.
  const RunEnd end = ending->end;
  const bool unfinished = end == RunEnd::kStalled || end == RunEnd::kPassLimit ||
                          end == RunEnd::kZeroDirection || end == RunEnd::kStepVanished ||
                          end == RunEnd::kSubproblemFailed;
  if (unfinished && verdictApplies() && maxViolation(g_, numCons_) > kImpossibleViolation &&
      impossible()) {
    ending = verdictEnding();
  }
  // A polished optimum of a run on exact derivatives has had its residual taken at x with u
  // by the same derivatives: the same number, without a gradient point more.
  const bool polished = ending->end == RunEnd::kConverged && result_.polish &&
                        result_.polish->polished && gradients_.exact();
  const double* knownResidual = polished ? &result_.polish->stationarity : nullptr;
  finishResult(ending->end, ending->message, passes_, evaluations_, objective_, x_, numCons_, u_,
               result_, options_.gradients, knownResidual);
  return std::move(result_);
}

std::optional<Descent::Ending> Descent::pass(Pass& pass, bool& again) {
  DescentMetric& metric = *metric_;
  const int m = numCons_;
  if (!again) {
    pass.gradients = gradients_.at(x_, evaluations_);
    learn(pass.gradients);
  }
  pass.record = PassRecord{};
  if (frozen_ || again) {
    metric.restart(x_);
    pass.record.metricRestarted = true;
  }
  again = false;
  if (std::optional<Ending> failed = findDirection(pass)) return failed;
  if (steps_.retakesValues) {
    model_.constraints(x_, g_);
    f_ = objective_(x_);
  }
  // The linearised requirements have had no common point for some passes, or many passes
  // have not met them: the first time, the feasibility problem says whether any design does.
  elasticInRow_ = pass.record.elastic ? elasticInRow_ + 1 : 0;
  const bool unmet =
      passes_ >= kPassesBeforeVerdict && maxViolation(g_, m) > settings_.violationTolerance;
  if (verdictApplies() && (elasticInRow_ >= kElasticPassesBeforeVerdict || unmet) &&
      impossible()) {
    return verdictEnding();
  }

  pass.length = euclideanLength(pass.d);
  pass.beta = steps_.margin(subproblem_.data.hessian, pass.d, pass.length, settings_.gamma);
  const DirectionFound found{pass.length, maxViolation(g_, m), pass.record.elastic, passes_};
  std::optional<RunEnd> stop = endBeforeStep(found, settings_, options_.maxPasses);
  if (certifies_ && stop == RunEnd::kConverged) {
    stop = certifiedEnd(RunEnd::kConverged, found,
                        gradients_.exact() ? &pass.gradients : nullptr);
  }
  // f at the start, counted by a first pass that gets past the pass limit; later passes
  // start from the accepted trial, already counted.
  if (steps_.retakesValues && passes_ == 0 && (!stop || *stop == RunEnd::kZeroDirection)) {
    ++evaluations_.objective;
  }
  pass.phi0 = descentFunction(f_, g_);
  pass.record.directionLength = pass.length;
  if (stop && *stop == RunEnd::kInfeasible && verdictApplies()) {
    return elasticEnding({*stop, endMessage(*stop, model_, x_, g_, m, options_.maxPasses)});
  }
  if (stop) {
    Ending ending{*stop, uncertified_.empty()
                             ? endMessage(*stop, model_, x_, g_, m, options_.maxPasses)
                             : uncertified_};
    if (*stop != RunEnd::kConverged) return ending;
    result_.converged = true;
    // The polished design is the optimum itself: no closing step can better it.
    if (certifies_) return ending;
    return closeConverged(pass, std::move(ending));
  }

  const Design before = x_;
  const LineSearchSummary step = this->step(pass, again);
  if (again) return std::nullopt;
  if (!step.accepted) return Ending{RunEnd::kStepVanished, runEndMessage(RunEnd::kStepVanished)};
  bool moved = false;
  bool same = true;
  for (int i = 0; i < kDesignVariables; ++i) {
    if (std::fabs(before[i] - step.trial[i]) > kMovementThreshold) moved = true;
    if (before[i] != step.trial[i]) same = false;
  }
  if (learns_) last_ = {true, before, pass.gradients, u_};
  x_ = step.trial;
  pass.record.stepSize = step.stepSize;
  if (std::optional<Ending> stopped = keep(pass)) return stopped;
  // A design that stops moving may stop at the optimum itself, short of the tightened test:
  // in exact mode the polish has the last word.
  const auto stalled = [&]() {
    const Ending stall{RunEnd::kStalled, stalledMessage(maxViolation(g_, m), pass.length)};
    if (!certifies_ || certifiedEnd(RunEnd::kStalled, found, nullptr) != RunEnd::kConverged) {
      return stall;
    }
    result_.converged = true;
    return Ending{RunEnd::kConverged, runEndMessage(RunEnd::kConverged)};
  };
  if (!moved && steps_.endsWhenStalled) return stalled();
  // A step accepted only once it rounds back onto x itself: Φ cannot fall along d in
  // floating point, and a metric that learns nothing from s = 0 would give the same pass
  // for ever. An ill-conditioned metric makes such a d from the round-off of ∇L near the
  // optimum, so the metric starts again from x; a metric just started again that still
  // gives no step ends the run as one that stopped moving.
  frozen_ = same && learns_;
  if (frozen_ && pass.record.metricRestarted) return stalled();
  return std::nullopt;
}

void Descent::learn(const Gradients& gradients) {
  if (!last_.known) return;
  const int m = numCons_;
  const Design now = lagrangianGradient(gradients, last_.u, m);
  const Design before = lagrangianGradient(last_.gradients, last_.u, m);
  Design s{};
  Design y{};
  for (int i = 0; i < kDesignVariables; ++i) {
    s[i] = x_[i] - last_.x[i];
    y[i] = now[i] - before[i];
  }
  metric_->learn(s, y);
}

std::optional<Descent::Ending> Descent::findDirection(Pass& pass) {
  const int m = numCons_;
  fillSubproblem(subproblem_.data, *metric_, pass.gradients, g_);
  if (certifies_) box_.boundStep(subproblem_.data, x_);
  SearchReport search = directions_->solve(subproblem_, penalty_, m);
  // A metric that has lost its positive definiteness starts again as at the start, in the
  // units of the current design.
  if (search.status == SearchStatus::kNotPositiveDefinite && metric_->restart(x_)) {
    fillSubproblem(subproblem_.data, *metric_, pass.gradients, g_);
    if (certifies_) box_.boundStep(subproblem_.data, x_);
    pass.record.metricRestarted = true;
    search = directions_->solve(subproblem_, penalty_, m);
  }
  pass.record.elastic = directions_->elastic();
  if (const std::optional<RunEnd> failed = endOfSearch(search.status)) {
    if (*failed == RunEnd::kGaveUp) result_.matrixCount = search.matrixCount;
    return Ending{*failed, searchEndMessage(search)};
  }
  for (int i = 0; i < kDesignVariables; ++i) pass.d[i] = subproblem_.solution.searchDir[i];
  u_ = subproblem_.solution.multipliers;
  penalty_ = liftedPenalty(penalty_, u_, m);
  pass.record.subproblemWork = directions_->work(search);
  return std::nullopt;
}

std::optional<RunEnd> Descent::certifiedEnd(RunEnd proposed, const DirectionFound& found,
                                            const Gradients* exactAtX) {
  const int m = numCons_;
  PolishStart start;
  start.x = x_;
  start.u = &u_;
  start.active = &subproblem_.solution.active;
  start.exactAtX = exactAtX;
  start.gAtX = &g_;
  PolishSummary summary = polish(objective_, model_.data, box_, m, start);
  evaluations_.gradients += summary.gradientPoints;
  const bool polished = summary.polished;
  if (polished) {
    x_ = summary.design;
    u_ = summary.multipliers;
    // The polish ends with g at its design, in the model's own bits: only f is new there.
    ++evaluations_.objective;
    ++evaluations_.constraints;
    g_ = summary.constraints;
    f_ = objective_(x_);
  }
  result_.polish = std::move(summary);
  if (polished) return RunEnd::kConverged;
  // A design that stopped moving has stopped, polished or not.
  if (proposed != RunEnd::kConverged) return proposed;
  std::optional<RunEnd> tightened = RunEnd::kConverged;
  if (settings_.violationTolerance > kCertifiedViolation) {
    settings_.violationTolerance = kCertifiedViolation;
    tightened = endBeforeStep(found, settings_, options_.maxPasses);
  }
  if (tightened != RunEnd::kConverged) return tightened;
  // The same design would be polished again, and refused again.
  uncertified_ =
      "the convergence test held, but the design is no certified optimum: " + result_.polish->reason;
  return RunEnd::kStalled;
}

std::optional<Descent::Ending> Descent::closeConverged(Pass& pass, Ending converged) {
  if (!steps_.closesWithFullStep) return converged;
  ConstraintValues closingG{};
  double closingF = 0.0;
  const Design closing = fullStep(x_, pass.d, closingF, closingG);
  // descent test at t = 1
  if (!(descentFunction(closingF, closingG) <= pass.phi0 - pass.beta)) return converged;
  x_ = closing;
  f_ = closingF;
  g_ = closingG;
  pass.record.stepSize = 1.0;
  if (std::optional<Ending> stopped = keep(pass)) return stopped;
  return converged;
}

LineSearchSummary Descent::step(const Pass& pass, bool& again) {
  // The search stops at the trial it accepts, so the last values evaluated are its own.
  LineSearchSummary step;
  double trialF = 0.0;
  ConstraintValues trialG{};
  // When the descent the test asks for, t·β, lies below the round-off of Φ itself, the
  // test cannot tell a descent direction from one made of the round-off of ∇L, which an
  // ill-conditioned metric magnifies near the optimum; the halvings that follow a refused
  // full step then only wait for a trial that rounds back onto x. So a learning metric
  // tries the full step alone and, refused, takes the pass again at x from a fresh metric.
  const bool unmeasurable =
      learns_ && !pass.record.metricRestarted &&
      pass.beta <= std::numeric_limits<double>::epsilon() * std::fabs(pass.phi0);
  if (unmeasurable) {
    ++step.trials;
    step.trial = fullStep(x_, pass.d, trialF, trialG);
    step.descentFunction = descentFunction(trialF, trialG);
    if (!(step.descentFunction <= pass.phi0 - pass.beta)) {
      again = true;
      return step;
    }
    step.accepted = true;
    step.stepSize = 1.0;
  } else {
    step = steps_.search(x_, pass.d, pass.length, pass.phi0, pass.beta,
                         [&](const Design& trial) {
                           trialF = evaluate(certifies_ ? box_.clipped(trial) : trial, trialG);
                           return descentFunction(trialF, trialG);
                         });
    // The search along d tried the trials clipped into the bounds: the one it accepts is the
    // clipped one.
    if (certifies_) step.trial = box_.clipped(step.trial);
  }
  if (step.accepted) {
    f_ = trialF;
    g_ = trialG;
  }
  return step;
}

bool Descent::verdictApplies() const {
  return certifies_ && numCons_ == kConstraintCount;
}

const LeastViolation& Descent::leastViolation() {
  if (!leastViolation_) leastViolation_ = leastViolationOf(model_, x_, kImpossibleViolation);
  return *leastViolation_;
}

bool Descent::impossible() {
  const LeastViolation& least = leastViolation();
  return least.solved && least.violation > kImpossibleViolation;
}

Descent::Ending Descent::verdictEnding() {
  const LeastViolation& least = *leastViolation_;
  x_ = least.design;
  Verdict verdict{least.violation, least.design, requirementChanges(model_.data, least)};
  std::string message = infeasibleMessage(model_, x_, least.constraints, numCons_,
                                          kActiveTolerance, verdict.changes);
  result_.verdict = std::move(verdict);
  return Ending{RunEnd::kInfeasible, std::move(message)};
}

std::optional<Descent::Ending> Descent::elasticEnding(Ending ending) {
  // A solve that failed leaves the elastic iteration's own word.
  if (!leastViolation().solved) return ending;
  if (impossible()) return verdictEnding();
  if (movedToPossible_) {
    return Ending{RunEnd::kStalled, elasticSettledMessage(maxViolation(g_, numCons_))};
  }
  // The elastic iteration settled short of a design that meets the requirements: go on from
  // that design, with a metric started afresh there.
  movedToPossible_ = true;
  x_ = leastViolation_->design;
  f_ = evaluate(x_, g_);
  metric_->restart(x_);
  last_.known = false;
  frozen_ = false;
  return std::nullopt;
}

std::optional<Descent::Ending> Descent::keep(Pass& pass) {
  if (keepPass(pass.record, x_, f_, g_, numCons_, penalty_, passes_, result_, observer_) ==
      RunObserver::Next::kStop) {
    return Ending{RunEnd::kStopped, runEndMessage(RunEnd::kStopped)};
  }
  return std::nullopt;
}

std::optional<QpSubproblem> firstSubproblem(const ShipData& data, const Problem& problem,
                                            const OptimizeOptions& options) {
  const StrategyChoice choice = strategiesFor(options);
  if (!choice.chosen) return std::nullopt;
  const Strategies& strategies = *choice.chosen;
  const ShipModel model(data);
  const ObjectiveFunction objective(model, options.objective);
  const int m = problem.constraintCount;
  Design x = problem.design;
  ConstraintValues g{};
  model.constraints(x, g);
  Evaluations counts;
  const Gradients gradients =
      GradientSource(strategies.gradientKind(), objective, m).at(x, counts);
  QpSubproblem subproblem;
  sizeSubproblem(subproblem, kDesignVariables, m);
  fillSubproblem(subproblem.data, *strategies.metric->make(problem.design), gradients, g);
  if (strategies.direction->certifies) {
    DesignBox(data, m).boundStep(subproblem.data, x);
  }
  subproblem.limits = options.searchLimits;
  return subproblem;
}

}  // namespace shipopt::detail
