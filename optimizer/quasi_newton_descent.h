#ifndef SHIPOPT_OPTIMIZER_QUASI_NEWTON_DESCENT_H_
#define SHIPOPT_OPTIMIZER_QUASI_NEWTON_DESCENT_H_

#include <vector>

#include "optimizer/bfgs_metric.h"
#include "optimizer/gradients.h"
#include "optimizer/objective_function.h"
#include "optimizer/options.h"
#include "optimizer/problem.h"
#include "optimizer/run_observer.h"
#include "optimizer/run_result.h"
#include "ship/ship_data.h"
#include "ship/ship_model.h"

namespace shipopt {

// The descent iteration with a quasi-Newton metric (Metric::kBfgs, exact subproblems):
//   d, u from  min ∇f·d + ½ dᵀBd  s.t.  ∇g_j·d ≤ −g_j,     R ← max(R, Σ u_j),
//   Φ(x) = f(x) + R · max(0, g_0, …, g_{m−1}),   β = γ dᵀBd,
//   x ← x + t d with t = 1, ½, ¼, … until Φ(trial) ≤ Φ(x) − t·β,
// B from BfgsMetric, updated before each subproblem but the first with s = x − x_p and
// y = ∇L(x; u_p) − ∇L(x_p; u_p). Converged when ‖d‖ ≤ ε2 and the violation ≤ ε1; then one
// closing trial x + d is kept if it passes the descent test, since a Newton step onto a bound
// written as a ratio (1 − 284/L) stops a little short of it. There is no movement rule: near
// the optimum a Newton step is legitimately tiny; the pass limit still holds.
// Gradients are central differences on copies of x (gradients.h), so x carries no round-off
// from them, or exact (OptimizeOptions::gradients).
class QuasiNewtonDescent {
 public:
  QuasiNewtonDescent(const ShipData& data, const Problem& problem, const OptimizeOptions& options,
                     RunObserver* observer = nullptr);

  // Iterates to the end; call once.
  OptimizeResult run();

 private:
  // f and g at x, counted as one point each.
  double evaluate(const Design& x, ConstraintValues& g);
  // ∇f and ∇g at x by the options' method, counted as one gradient point (and, for central
  // differences, as their 2n value points).
  Gradients differences(const Design& x);
  // Φ = R · max(0, g_j) + f, formed as the identity iteration forms it.
  double descentFunction(double f, const ConstraintValues& g, double penalty) const;

  const ShipModel model_;
  const ObjectiveFunction objective_;
  const int numCons_;
  const DescentSettings settings_;
  const OptimizeOptions options_;
  const Design start_;
  RunObserver* observer_;
  Evaluations evaluations_;
};

}  // namespace shipopt

#endif  // SHIPOPT_OPTIMIZER_QUASI_NEWTON_DESCENT_H_
