#ifndef SHIPOPT_DESCENT_DESCENT_H_
#define SHIPOPT_DESCENT_DESCENT_H_

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "descent/descent_metric.h"
#include "descent/design_box.h"
#include "descent/direction_solver.h"
#include "descent/gradient_source.h"
#include "descent/gradients.h"
#include "descent/least_violation.h"
#include "descent/line_search.h"
#include "descent/objective_function.h"
#include "descent/options.h"
#include "descent/pass_ending.h"
#include "descent/problem.h"
#include "descent/run_observer.h"
#include "descent/run_result.h"
#include "descent/step_rule.h"
#include "descent/strategies.h"
#include "qp/qp_subproblem.h"
#include "ship/ship_data.h"
#include "ship/ship_model.h"

namespace shipopt::detail {

// Constrained steepest descent over a metric H (metric_table.h: the identity, or BFGS):
//   d, u from  min ∇f·d + ½ dᵀHd  s.t.  ∇g_j·d ≤ −g_j,     R ← max(R, Σ u_j),
//   Φ(x) = f(x) + R · max(0, g_0, …, g_{m−1}),
//   x ← the first trial along d with Φ(trial) ≤ Φ(x) − t·β, t = 1, ½, ¼, …,
// the trials and β as its step rule places them. Converged when ‖d‖ ≤ ε2 and the violation
// ≤ ε1. The gradients come from a GradientSource; the subproblem from a DirectionSolver
// (branching, or exact with its elastic mode: a pass whose linearised constraints have no
// common point takes the elastic direction). Whether any design meets the requirements is
// asked of the feasibility problem itself (least_violation.h), once a run, at the first of:
// kElasticPassesBeforeVerdict elastic passes in a row, an elastic direction short by ε2, pass
// kPassesBeforeVerdict still missing them by more than ε1, or an end other
// than convergence at a design that misses them. A ship whose least violation is above
// kImpossibleViolation ends there, RunEnd::kInfeasible, at its design of least violation with
// what alone would make it possible; on any other ship an elastic direction short by ε2 moves
// the run to that design, once. A metric that learns is updated before each
// subproblem but the first with s = x − x_p and y = ∇L(x; u_p) − ∇L(x_p; u_p), and restarted
// at the current design when it has lost its positive definiteness.
//
// In exact mode the bounds are bounds on the step, lower − x ≤ d ≤ upper − x, and every trial
// is clipped into them (design_box.h); and a run whose convergence test holds ends only once
// the polish (polish.h) certifies its design as a Karush–Kuhn–Tucker point. A polish refused
// tightens ε1 to the certificate's 1e-9 and the run goes on: to a certified optimum, a point
// of least violation, or, when the same design passes the tightened test again, a stall.
//
// One run's whole state, its own copy of the model included, so runs on other threads share
// nothing with it.
class Descent {
 public:
  // `strategies` are those that strategiesFor chose for `options`.
  Descent(const ShipData& data, const Problem& problem, const OptimizeOptions& options,
          const Strategies& strategies, RunObserver* observer = nullptr);
  // Its objective and gradient source point into its own model.
  Descent(const Descent&) = delete;
  Descent& operator=(const Descent&) = delete;

  // Iterates to the end; call once.
  OptimizeResult run();

 private:
  // How the run ended, once it has.
  struct Ending {
    RunEnd end;
    std::string message;
  };
  // What one pass has found so far.
  struct Pass {
    PassRecord record;
    Gradients gradients;  // at x; kept when the pass is taken again at the same x
    Design d{};
    double length = 0.0;  // ‖d‖
    double beta = 0.0;    // of the descent test Φ(trial) ≤ Φ(x) − t·β
    double phi0 = 0.0;    // Φ(x)
  };
  // What a metric that learns keeps of the step before.
  struct LastStep {
    bool known = false;
    Design x{};
    Gradients gradients;
    std::vector<double> u;
  };

  // One pass: its direction, the ends tested before a step, the step. Nothing while the run
  // goes on; `again` asks for the pass to be taken again at the same x.
  std::optional<Ending> pass(Pass& pass, bool& again);
  // The metric's update from the last step, with the gradients at x.
  void learn(const Gradients& gradients);
  // The pass's subproblem solved into d, u and R; an end when it gives no direction.
  std::optional<Ending> findDirection(Pass& pass);
  // Exact mode's end, in one place: the polish of the design at which the `proposed` end
  // (kConverged by the convergence test, or kStalled by a design that stopped moving) would
  // end the run. Polished, the run ends kConverged at the polished design with the polished
  // multipliers. Refused, a stall stays a stall; a converged pass tightens ε1 to 1e-9 and
  // gives the tightened test's word on it (nothing: the pass steps on), or kStalled, with
  // the refusal as the end's message, when that test still holds at this design, which the
  // polish would only refuse again. `found` is the pass's own; `exactAtX` the exact first
  // derivatives at the design, when the run takes them there.
  std::optional<RunEnd> certifiedEnd(RunEnd proposed, const DirectionFound& found,
                                     const Gradients* exactAtX);
  // A converged run's closing trial x + d, kept as one more pass if it descends.
  std::optional<Ending> closeConverged(Pass& pass, Ending converged);
  // The step along d, the line search's or, when its test cannot measure descent, the full
  // step alone (`again` when that is refused).
  LineSearchSummary step(const Pass& pass, bool& again);
  // The feasibility problem is the run's to ask: in exact mode, with every bound in the
  // problem, as it holds them.
  bool verdictApplies() const;
  // Its answer, solved at the first call.
  const LeastViolation& leastViolation();
  // It was solved, and no design comes within kImpossibleViolation of the requirements.
  bool impossible();
  // The run's end on a ship that no design makes possible, at its design of least violation.
  Ending verdictEnding();
  // The end of a pass whose elastic direction is short by ε2: the verdict, or, on a ship that a
  // design makes possible, nothing once the run has moved there.
  std::optional<Ending> elasticEnding(Ending ending);
  // Keeps an accepted x, f, g as the pass's design; an end when the observer stops the run.
  std::optional<Ending> keep(Pass& pass);
  // f and g at x, counted as one point each.
  double evaluate(const Design& x, ConstraintValues& g);
  // x + d, its f into f and its g into g, counted.
  Design fullStep(const Design& x, const Design& d, double& f, ConstraintValues& g);
  // Φ = R · max(0, g_j) + f.
  double descentFunction(double f, const ConstraintValues& g) const;
  void warn(const std::string& text) const;

  const ShipModel model_;
  const ObjectiveFunction objective_;
  const int numCons_;
  // ε1 is tightened by a refused polish (certifiedEnd); the rest stays as the problem says.
  Problem settings_;
  const OptimizeOptions options_;
  RunObserver* observer_;
  std::unique_ptr<DescentMetric> metric_;
  const StepRule& steps_;
  const bool learns_;  // the metric's H changes with each step
  const GradientSource gradients_;
  std::unique_ptr<DirectionSolver> directions_;
  Evaluations evaluations_;
  // Exact mode's: bounds on the step, trials clipped, converged designs polished.
  const bool certifies_;
  const DesignBox box_;
  // The end's message when a tightened test held again at a design the polish refused.
  std::string uncertified_;

  // The run's state: the design and its values, R, the last multipliers.
  Design x_;
  double f_ = 0.0;
  ConstraintValues g_{};
  double penalty_;
  std::vector<double> u_;
  int passes_ = 0;
  LastStep last_;
  // The last pass's step left x as it was, bit for bit (see keep()).
  bool frozen_ = false;
  std::optional<LeastViolation> leastViolation_;  // asked once a run
  bool movedToPossible_ = false;
  int elasticInRow_ = 0;  // the passes up to this one that were elastic, in a row
  // One subproblem for every pass, each filling all of its data, so that the arrays (and the
  // exact solver's workspace) are allocated once a run rather than once a pass.
  QpSubproblem subproblem_;
  OptimizeResult result_;
};

// The subproblem of a run's first pass as the loop fills it, before it is solved, with the
// options' search limits and no tableau observer: for studies of the direction search. None
// for options that make no run (strategiesFor).
std::optional<QpSubproblem> firstSubproblem(const ShipData& data, const Problem& problem,
                             const OptimizeOptions& options = OptimizeOptions{});

}  // namespace shipopt::detail

#endif  // SHIPOPT_DESCENT_DESCENT_H_
