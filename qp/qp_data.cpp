/*
 * Checks a subproblem's matrices and vectors for infinities and NaNs, stopping at the first one
 * found.
 */
#include "qp/qp_data.h"

#include <cmath>

namespace shipopt::detail {

namespace {

bool allFinite(const std::vector<double>& values) {
  // An empty vector passes, so having no constraints does not fail the check.
  for (double v : values) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

}  // namespace

bool QpData::hasFiniteData() const {
  for (const std::vector<double>& row : hessian) {
    if (!allFinite(row)) return false;
  }
  for (const std::vector<double>& row : conGrad) {
    if (!allFinite(row)) return false;
  }
  return allFinite(negObjGrad) && allFinite(conRhs);
}

}  // namespace shipopt::detail
