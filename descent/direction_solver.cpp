/*
 * Lifts the penalty to the multipliers' sum; a NaN sum fails the comparison and is returned.
 */
#include "descent/direction_solver.h"

namespace shipopt::detail {

double liftedPenalty(double penalty, const std::vector<double>& u, int m) {
  double sum = 0.0;
  for (int j = 0; j < m; ++j) sum += u[j];
  return penalty > sum ? penalty : sum;
}

}  // namespace shipopt::detail
