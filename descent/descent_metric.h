#ifndef SHIPOPT_DESCENT_DESCENT_METRIC_H_
#define SHIPOPT_DESCENT_DESCENT_METRIC_H_

#include <functional>

#include "descent/line_search.h"
#include "ship/constraint_table.h"

namespace shipopt::detail {

// The H of each subproblem's ½ dᵀHd and what follows from it for the pass: how long a step
// along d is, what the descent test asks of it, and how a run ends that the descent loop
// (descent.h) cannot tell apart by itself.
class DescentMetric {
 public:
  virtual ~DescentMetric() = default;

  // H_ik.
  virtual double at(int i, int k) const = 0;
  // Whether learn() changes H, so that the loop must keep the last step's design, gradients
  // and multipliers for it.
  virtual bool learns() const = 0;
  // What H learns from the step s between two designs and the change y of ∇L between them,
  // both with the earlier pass's multipliers.
  virtual void learn(const Design& s, const Design& y) = 0;
  // H started again at x, after it has lost its positive definiteness; false for a metric
  // that cannot lose it.
  virtual bool restart(const Design& x) = 0;
  // β of the descent test Φ(x + step) ≤ Φ(x) − t·β for d of length ‖d‖ = `length`.
  virtual double descentMargin(const Design& d, double length, double gamma) const = 0;
  // The backtracking search from x along d, `phi` evaluating Φ at each trial.
  virtual LineSearchSummary step(const Design& x, const Design& d, double length, double phi0,
                                 double beta,
                                 const std::function<double(const Design&)>& phi) const = 0;
  // Whether a converged run closes with the one trial x + d: a Newton step onto a bound
  // written as a ratio (1 − 284/L) stops a little short of it.
  virtual bool closesWithFullStep() const = 0;
  // Whether the pass takes f and g at x again once it has its direction, as the classic
  // iteration does (its differences in place have moved x by their round-off), and counts f at
  // the start only once its first pass steps; otherwise the values of the start and of each
  // accepted trial are kept.
  virtual bool retakesValues() const = 0;
  // Whether a step that moves no component by more than the movement threshold ends the run.
  // With a metric of the problem's curvature a tiny step near the optimum is legitimate.
  virtual bool endsWhenStalled() const = 0;
};

// H = I, the classic iteration: each trial lies 10 t d/‖d‖ from x, β = γ‖d‖², the values at
// x are taken again each pass, and a pass that moves nothing ends the run.
class IdentityMetric final : public DescentMetric {
 public:
  double at(int i, int k) const override { return i == k ? 1.0 : 0.0; }
  bool learns() const override { return false; }
  void learn(const Design&, const Design&) override {}
  bool restart(const Design&) override { return false; }
  double descentMargin(const Design& d, double length, double gamma) const override;
  LineSearchSummary step(const Design& x, const Design& d, double length, double phi0,
                         double beta,
                         const std::function<double(const Design&)>& phi) const override;
  bool closesWithFullStep() const override { return false; }
  bool retakesValues() const override { return true; }
  bool endsWhenStalled() const override { return true; }
};

}  // namespace shipopt::detail

#endif  // SHIPOPT_DESCENT_DESCENT_METRIC_H_
