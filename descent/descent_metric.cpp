/*
 * Gives the identity metric its β and its search along d, which is lineSearch called with the
 * arguments unchanged.
 */
#include "descent/descent_metric.h"

namespace shipopt::detail {

double IdentityMetric::descentMargin(const Design&, double length, double gamma) const {
  // Another grouping of this product could round differently.
  return (length * gamma) * length;
}

LineSearchSummary IdentityMetric::step(const Design& x, const Design& d, double length,
                                       double phi0, double beta,
                                       const std::function<double(const Design&)>& phi) const {
  return lineSearch(x, d, length, phi0, beta, phi);
}

}  // namespace shipopt::detail
