/*
 * Finds first derivatives of the objective and constraints, by central differences or dual
 * numbers, and combines them with multipliers into the Lagrangian's gradient and its relative
 * length. Both ways of differentiating fill all kConstraintCount constraint rows; the problem's
 * own m enters only in the Lagrangian functions.
 */
#include "descent/gradients.h"

#include <cmath>
#include <limits>

#include "descent/constants.h"

namespace shipopt::detail {

double euclideanLength(const Design& v) {
  double sum = 0.0;
  for (double c : v) sum += c * c;
  return std::sqrt(sum);
}

Gradients centralDifferences(const ObjectiveFunction& f, const Design& x) {
  Gradients result;
  ConstraintValues plus{};
  ConstraintValues minus{};
  // Each point moves one coordinate of x: the model's powers that it leaves are those at x,
  // and f and the constraints at the point share the rest.
  const ShipModel& model = *f.model;
  const ShipModel::PowersOf<double> atX = model.powersAt(x);
  for (int i = 0; i < kDesignVariables; ++i) {
    Design up = x;
    Design down = x;
    up[i] = x[i] + kFiniteDifferenceStep;
    down[i] = x[i] - kFiniteDifferenceStep;
    // powersMoved is told only the index i, so up may differ from x in that coordinate alone, and
    // down likewise.
    const ShipModel::PowersOf<double> atUp = model.powersMoved(atX, up, i);
    const ShipModel::PowersOf<double> atDown = model.powersMoved(atX, down, i);
    const double fUp = f(up, atUp);
    model.constraints(up, atUp, plus);
    const double fDown = f(down, atDown);
    model.constraints(down, atDown, minus);
    result.objective[i] = (fUp - fDown) / kFiniteDifferenceSpan;
    for (int j = 0; j < kConstraintCount; ++j) {
      result.constraints[j][i] = (plus[j] - minus[j]) / kFiniteDifferenceSpan;
    }
  }
  return result;
}

Gradients exactGradients(const ObjectiveFunction& f, const Design& x) {
  ShipModel::DesignOf<DesignDual> seeded;
  // Seeds x[i] as independent variable i, so that the d of each result below lists its partial
  // derivatives in design order.
  for (int i = 0; i < kDesignVariables; ++i) seeded[i] = DesignDual::variable(x[i], i);
  std::array<DesignDual, kConstraintCount> g;
  const ShipModel::PowersOf<DesignDual> powers = f.model->powersAt(seeded);
  f.model->constraints(seeded, powers, g);
  Gradients result;
  result.objective = f(seeded, powers).d;
  for (int j = 0; j < kConstraintCount; ++j) result.constraints[j] = g[j].d;
  return result;
}

Gradients gradientsAt(GradientMethod method, const ObjectiveFunction& f, const Design& x) {
  return method == GradientMethod::kExact ? exactGradients(f, x) : centralDifferences(f, x);
}

// With m = 0 the result is ∇f itself.
Design lagrangianGradient(const Gradients& gradients, const std::vector<double>& u, int m) {
  Design result = gradients.objective;
  for (int i = 0; i < kDesignVariables; ++i) {
    for (int j = 0; j < m; ++j) result[i] = result[i] + gradients.constraints[j][i] * u[j];
  }
  return result;
}

double stationarityResidual(const Gradients& gradients, const std::vector<double>& u, int m) {
  // Must come before the call below, which reads m entries of u without checking its size.
  if (static_cast<int>(u.size()) < m) return std::numeric_limits<double>::quiet_NaN();
  // Dividing by ‖∇f‖ makes the figure relative: a remainder of 0.002 against a ‖∇f‖ of 4 gives
  // 0.0005. When ∇f is zero the quotient is not finite.
  return euclideanLength(lagrangianGradient(gradients, u, m)) / euclideanLength(gradients.objective);
}

}  // namespace shipopt::detail
