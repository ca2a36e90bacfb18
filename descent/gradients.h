#ifndef SHIPOPT_DESCENT_GRADIENTS_H_
#define SHIPOPT_DESCENT_GRADIENTS_H_

#include <array>
#include <vector>

#include "descent/objective_function.h"
#include "descent/options.h"
#include "ship/constraint_table.h"

namespace shipopt::detail {

// ∇f and every ∇g_j at x by central differences, (v(x + h eᵢ) − v(x − h eᵢ)) / 2h, on copies
// of x: each of the 2n points evaluates f once and the whole constraint vector once, and x
// itself is left as it was.
struct Gradients {
  Design objective{};                                 // ∂f/∂xᵢ
  std::array<Design, kConstraintCount> constraints{};  // constraints[j][i] = ∂g_j/∂xᵢ
};

Gradients centralDifferences(const ObjectiveFunction& f, const Design& x);
// ∇f and every ∇g_j at x from one evaluation of the model in dual numbers: exact up to the
// rounding of the model's own arithmetic, and no step to choose.
Gradients exactGradients(const ObjectiveFunction& f, const Design& x);
// Either, as `method` says.
Gradients gradientsAt(GradientMethod method, const ObjectiveFunction& f, const Design& x);

// ‖v‖, summed in index order.
double euclideanLength(const Design& v);

// The Lagrangian's gradient ∇f + Σ_{j<m} u_j ∇g_j, component by component, j in order.
Design lagrangianGradient(const Gradients& gradients, const std::vector<double>& u, int m);

// ‖∇f + Σ_{j<m} u_j ∇g_j‖ / ‖∇f‖: 0 at a Karush–Kuhn–Tucker point whose multipliers are u.
// NaN when u holds fewer than m multipliers.
double stationarityResidual(const Gradients& gradients, const std::vector<double>& u, int m);

}  // namespace shipopt::detail

#endif  // SHIPOPT_DESCENT_GRADIENTS_H_
