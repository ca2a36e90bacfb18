#ifndef SHIPOPT_DESCENT_RUN_RESULT_H_
#define SHIPOPT_DESCENT_RUN_RESULT_H_

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "descent/options.h"
#include "descent/polish.h"
#include "descent/requirement_change.h"
#include "descent/sensitivities.h"
#include "qp/qp_subproblem.h"
#include "shipopt/result.h"
#include "ship/constraint_table.h"
#include "ship/ship_model.h"

namespace shipopt::detail {

// How the descent iteration ended: the public face's end, kBadInput left to the façade, which
// refuses such a run before it starts.
using RunEnd = shipopt::RunEnd;

// What kind of end it was, for reports: "converged", "stopped", "gave up", "could not
// continue" or "infeasible"; OptimizeResult::message says the rest.
const char* runEndText(RunEnd end);
// Each end's own name, one word or hyphenated, for scripts: "converged", "stalled",
// "pass-limit", "stopped", "gave-up", "zero-direction", "step-vanished", "subproblem-failed",
// "infeasible", "not-finite"; "bad-input" for a run refused before it started.
const char* runEndName(RunEnd end);

// OptimizeResult::message of the ends that either metric's iteration reaches, written once so
// that both say the same: an end that needs no figures (converged, stalled, stopped, a zero
// direction, a vanished step; empty for the others), the pass limit, and a subproblem that
// gave no direction.
const char* runEndMessage(RunEnd end);
std::string passLimitMessage(int maxPasses);
std::string subproblemFailedMessage(SearchStatus status);
// The end of a run whose design stopped moving before the convergence test held, with the
// largest violation and the direction length of its last pass.
std::string stalledMessage(double maxViolation, double directionLength);
// The end of a run whose elastic iteration settled a second time on a ship that a design
// within the tolerance makes possible.
std::string elasticSettledMessage(double maxViolation);

// What one accepted pass did.
struct PassRecord {
  int pass = 0;  // from 1
  Design design{};  // the accepted design
  double objective = 0.0;
  double maxViolation = 0.0;  // max(0, g_j) over the problem's m constraints
  double descentFunction = 0.0;
  double penalty = 0.0;
  double stepSize = 0.0;         // t of the accepted trial
  double directionLength = 0.0;  // ‖d‖ of the pass's direction
  int subproblemWork = 0;  // pivots (branching) or iterations (exact) of the pass's subproblem
  // The pass's direction came from the elastic subproblem: its linearised constraints had no
  // common point.
  bool elastic = false;
  // The quasi-Newton metric was restarted at this pass's design before its subproblem.
  bool metricRestarted = false;
};

// Evaluations of the objective and of the constraint vector, each counted once per point at
// which the iteration evaluates it: the start, the 2n points x ± h eᵢ of each set of
// differences, each line-search trial (and the bfgs metric's closing step). A point the
// iteration comes back to (the accepted trial, or the design moved only by the round-off of
// differences taken in place) is not counted again; the entries of one difference point count
// as one vector even where each is evaluated on its own.
// `gradients` counts the points at which derivatives were taken, the final stationarity
// residual's included: with exact gradients, one dual evaluation each, which the two value
// counts leave out; with central differences, one per set of 2n difference points, which
// the value counts hold (all but the residual's, as they always have).
struct Evaluations {
  long objective = 0;
  long constraints = 0;
  long gradients = 0;
};

// The verdict on a ship that no design makes possible, from its feasibility problem
// (least_violation.h) rather than from wherever the run's own iteration stopped.
struct Verdict {
  double leastViolation = 0.0;  // max(0, g_0..g_5) at the design, dimensionless
  Design design{};              // the design of least violation, the result's design too
  std::vector<RequirementChange> changes;
};

struct OptimizeResult {
  RunEnd end = RunEnd::kConverged;
  // The convergence test held (a run stopped by its caller after it still converged).
  bool converged = false;
  // The end in a sentence: for the ends that cannot continue, why.
  std::string message;
  int passes = 0;       // passes accepted
  int matrixCount = 0;  // pivots of the search that gave up
  // At the final design: the last accepted one (or the start), moved by the round-off of the
  // finite differences taken there since, as the iteration carries it.
  Design design{};
  double objective = 0.0;
  CostSplit cost;
  DerivedQuantities derived;
  ConstraintValues constraints{};  // all fourteen; the problem used the first constraintCount
  int constraintCount = 0;
  std::vector<double> multipliers;  // u_j of the last subproblem that gave a direction
  // ‖∇f + Σ u_j ∇g_j‖ / ‖∇f‖ at the final design, with the multipliers above and the
  // gradients the run takes (central differences or exact); NaN when there are no
  // multipliers.
  double stationarityResidual = std::numeric_limits<double>::quiet_NaN();
  Evaluations evaluations;  // made by the iteration (and the final residual's gradients)
  std::vector<PassRecord> history;  // one record per accepted pass
  // Exact mode's last polish of a converged design (polish.h), when the convergence test held
  // at least once; an end kConverged in exact mode is a polished one.
  std::optional<PolishSummary> polish;
  // Only when OptimizeOptions::sensitivities asked for them; without entries (and saying why)
  // for a run that did not converge.
  std::optional<Sensitivities> sensitivities;
  // Only for a run that ended kInfeasible by its feasibility problem; a problem that leaves
  // out some of the bounds ends as its elastic iteration stopped, without one.
  std::optional<Verdict> verdict;
};

struct ObjectiveFunction;

// The end of a run written once, after its loop: how it ended, and the values at the final
// design x: the objective f, cost split, constraints, the multipliers u of the last
// subproblem and the stationarity residual for the problem's m constraints (by gradients of
// its own, counted in evaluations.gradients only, unless `knownResidual` already holds it:
// the polish's, taken by the run's own exact derivatives at x with u). A run that converged or
// stalled at a design whose objective or cost is not a finite number ends as kNotFinite
// instead: such a result is no answer, however the iteration came to it.
void finishResult(RunEnd end, const std::string& message, int passes,
                  const Evaluations& evaluations, const ObjectiveFunction& f, const Design& x,
                  int m, const std::vector<double>& u, OptimizeResult& result,
                  GradientMethod gradients = GradientMethod::kCentral,
                  const double* knownResidual = nullptr);

}  // namespace shipopt::detail

#endif  // SHIPOPT_DESCENT_RUN_RESULT_H_
