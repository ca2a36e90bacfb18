#ifndef SHIPOPT_DESCENT_DESIGN_BOX_H_
#define SHIPOPT_DESCENT_DESIGN_BOX_H_

#include "qp/qp_data.h"
#include "ship/constraint_table.h"
#include "ship/ship_data.h"

namespace shipopt::detail {

// The design variables' bounds among a problem's first m constraints, as a box
//   lower_i ≤ x_i ≤ upper_i   (−∞ or +∞ where the problem leaves a bound out).
// A bound written as a ratio, g = lower/x − 1 ≤ 0, linearises into a row that allows a step
// past it (x + d ≥ x − x²/lower − … rather than x + d ≥ lower); exact mode writes the bound
// rows as bounds on the step instead and clips every trial into the box, so that no design
// after the first pass lies outside its bounds.
class DesignBox {
 public:
  DesignBox(const ShipData& data, int m);

  // The bound rows of a subproblem filled at x as ∇g_j·d ≤ −g_j, rewritten as
  //   a·d_i ≤ a·(bound − x_i),   a = ∂g_j/∂x_i (< 0 for a lower bound, > 0 for an upper),
  // the step bound lower − x_i ≤ d_i or d_i ≤ upper − x_i scaled by a: each row keeps the
  // normal of g_j, so its multiplier stays that of g_j (for the penalty, the Lagrangian and
  // the sensitivities), and the two forms agree where the bound holds with equality.
  void boundStep(QpData& data, const Design& x) const;
  // x with each component beyond a bound set onto it; a NaN stays a NaN. Within the box x is
  // returned as it is, bit for bit: x + t d with x inside and x + d inside is inside up to the
  // rounding of the sum, which this takes back.
  Design clipped(const Design& x) const;
  bool contains(const Design& x) const;
  // The value that bound constraint j (kFirstBoundConstraint ≤ j < m) holds its variable
  // to, and that variable.
  double boundOf(int j) const;
  static int variableOf(int j) { return (j - kFirstBoundConstraint) / 2; }

 private:
  Design lower_{};
  Design upper_{};
  int m_;
};

}  // namespace shipopt::detail

#endif  // SHIPOPT_DESCENT_DESIGN_BOX_H_
