#ifndef SHIPOPT_DESCENT_DESCENT_METRIC_H_
#define SHIPOPT_DESCENT_DESCENT_METRIC_H_

#include "ship/constraint_table.h"

namespace shipopt::detail {

// The H of each subproblem's ½ dᵀHd: what it is, what it learns from a step, and how it starts
// again. How a pass steps along the d it gives is the step rule's (step_rule.h); which rule,
// and whether H learns at all, its row of the metric table says (metric_table.h).
class DescentMetric {
 public:
  virtual ~DescentMetric() = default;

  // H_ik.
  virtual double at(int i, int k) const = 0;
  // What H learns from the step s between two designs and the change y of ∇L between them,
  // both with the earlier pass's multipliers.
  virtual void learn(const Design& s, const Design& y) = 0;
  // H started again at x, after it has lost its positive definiteness; false for a metric
  // that cannot lose it.
  virtual bool restart(const Design& x) = 0;
};

// H = I, the classic iteration's.
class IdentityMetric final : public DescentMetric {
 public:
  double at(int i, int k) const override { return i == k ? 1.0 : 0.0; }
  void learn(const Design&, const Design&) override {}
  bool restart(const Design&) override { return false; }
};

}  // namespace shipopt::detail

#endif  // SHIPOPT_DESCENT_DESCENT_METRIC_H_
