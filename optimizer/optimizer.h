#ifndef SHIPOPT_OPTIMIZER_OPTIMIZER_H_
#define SHIPOPT_OPTIMIZER_OPTIMIZER_H_

#include "optimizer/exact_direction.h"
#include "optimizer/objective_function.h"
#include "optimizer/options.h"
#include "optimizer/problem.h"
#include "optimizer/run_observer.h"
#include "optimizer/run_result.h"
#include "qp/qp_subproblem.h"
#include "ship/ship_data.h"
#include "ship/ship_model.h"

namespace shipopt {

// Constrained steepest descent with the identity metric (the quasi-Newton metric is
// QuasiNewtonDescent):
//   d from  min ∇f·d + ½ d·d  s.t.  ∇g_j·d ≤ −g_j,     R ← max(R, Σ u_j),
//   Φ(x) = f(x) + R · max(0, g_0, …, g_{m−1}),
//   x ← x + 10 t d/‖d‖ with t = 1, ½, ¼, … until Φ(trial) ≤ Φ(x) − t·γ‖d‖².
// Stops when ‖d‖ ≤ ε2 and the violation ≤ ε1, or when a step moves nothing.
// With exact subproblems a linearisation with no common point gives its direction through the
// elastic subproblem (QpSubproblem::solveElastic); such a pass whose direction is short by ε2
// ends the run at a point of least violation (RunEnd::kInfeasible).
// Gradients are central differences, taken in place: each difference moves the design by
// x_i + h − 2h + h, whose round-off the iteration carries on with; or exact
// (OptimizeOptions::gradients), which move nothing.
//
// One run's whole state, its own copy of the model included, so runs on other threads share
// nothing with it.
class Descent {
 public:
  Descent(const ShipData& data, const Problem& problem, const OptimizeOptions& options,
          RunObserver* observer = nullptr);

  // Iterates to the end; call once.
  OptimizeResult run();

  // The direction-finding subproblem at the current design, as a pass fills it (before
  // buildKkt).
  void buildSubproblem(QpSubproblem& subproblem);

  const Design& design() const { return design_; }
  const Evaluations& evaluations() const { return evaluations_; }

 private:
  double evaluateObjective(const Design& x);
  void evaluateConstraints(const Design& x);
  double evaluateConstraint(int j, const Design& x);
  double descentFunction(const Design& x);
  double objectiveGradient(int i);
  double constraintGradient(int i, int j);
  SearchReport findDirection();
  void warn(const std::string& text);

  const ShipModel model_;
  const ObjectiveFunction objective_;
  const int numCons_;
  const DescentSettings settings_;
  const OptimizeOptions options_;
  RunObserver* observer_;

  Design design_;
  Design direction_{};
  ConstraintValues constraintValues_{};  // g at the design last evaluated as a whole
  std::vector<double> multipliers_;
  double penalty_;
  double beta_ = 0.0;  // γ‖d‖² of the current direction
  bool elastic_ = false;  // the current direction is the elastic subproblem's
  ExactDirection exactDirection_;
  Evaluations evaluations_;
  bool dumpWarned_ = false;
};

// One optimisation of `problem` on the ship that `data` describes; prints nothing. Any number
// may run at once on different threads. The bfgs metric or exact gradients with the branching
// method are refused (RunEnd::kSubproblemFailed) before any evaluation.
OptimizeResult optimize(const ShipData& data, const Problem& problem,
                        const OptimizeOptions& options = OptimizeOptions{},
                        RunObserver* observer = nullptr);

}  // namespace shipopt

#endif  // SHIPOPT_OPTIMIZER_OPTIMIZER_H_
