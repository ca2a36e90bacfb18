/*
 * Sums dᵀHd row by row over the full matrix, without the ½ and without assuming H symmetric.
 */
#include "descent/descent_metric.h"

namespace shipopt::detail {

double quadraticForm(const DescentMetric& metric, const Design& d) {
  double sum = 0.0;
  for (int i = 0; i < kDesignVariables; ++i) {
    double row = 0.0;
    for (int k = 0; k < kDesignVariables; ++k) row += metric.at(i, k) * d[k];
    sum += d[i] * row;
  }
  return sum;
}

}  // namespace shipopt::detail
