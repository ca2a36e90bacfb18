/*
 * Holds a dense curvature matrix that each accepted pair of step and gradient change reshapes in
 * place. The constructor seeds its diagonal; update() gets Bs through times(), blends y towards it
 * when curvature is low, then applies two rank-one corrections. restart() discards everything
 * learned.
 */
#include "descent/bfgs_metric.h"

#include <cmath>

#include "descent/constants.h"

namespace shipopt::detail {

namespace {

double dot(const Design& a, const Design& b) {
  double sum = 0.0;
  for (int i = 0; i < kDesignVariables; ++i) sum += a[i] * b[i];
  return sum;
}

bool allFinite(const Design& v) {
  for (double c : v) {
    if (!std::isfinite(c)) return false;
  }
  return true;
}

}  // namespace

BfgsMetric::BfgsMetric(const Design& start) {
  for (int i = 0; i < kDesignVariables; ++i) {
    const double x = start[i];
    b_[i][i] = x != 0 && std::isfinite(x) ? 1.0 / (x * x) : 1.0;
  }
}

Design BfgsMetric::times(const Design& v) const {
  Design result{};
  for (int i = 0; i < kDesignVariables; ++i) result[i] = dot(b_[i], v);
  return result;
}

double BfgsMetric::quadraticForm(const Design& d) const { return dot(d, times(d)); }

std::vector<std::vector<double>> BfgsMetric::rows() const {
  std::vector<std::vector<double>> result(kDesignVariables);
  for (int i = 0; i < kDesignVariables; ++i) result[i].assign(b_[i].begin(), b_[i].end());
  return result;
}

BfgsMetric::Update BfgsMetric::update(const Design& s, const Design& y) {
  if (!allFinite(s) || !allFinite(y)) return Update::kSkipped;
  const Design bs = times(s);
  const double sBs = dot(s, bs);
  // Written as a negation so that a sᵀBs that is not a number skips too.
  if (!(sBs > 0)) return Update::kSkipped;
  const double sy = dot(s, y);
  const bool damped = sy < kDampingThreshold * sBs;
  // For sBs = 1 and sy = -1, theta = 0.8 / 2 = 0.4, so sr = -0.4 + 0.6 = 0.2.
  const double theta = damped ? kDampingComplement * sBs / (sBs - sy) : 1.0;
  Design r{};
  for (int i = 0; i < kDesignVariables; ++i) r[i] = theta * y[i] + (1 - theta) * bs[i];
  const double sr = dot(s, r);
  for (int i = 0; i < kDesignVariables; ++i) {
    for (int k = 0; k < kDesignVariables; ++k) {
      // bs and r are already complete, so overwriting b_ here is harmless; swapping i and k gives
      // equal products, which keeps b_ symmetric.
      b_[i][k] = b_[i][k] + (-(bs[i] * bs[k]) / sBs + (r[i] * r[k]) / sr);
    }
  }
  return damped ? Update::kDamped : Update::kFull;
}

bool BfgsMetric::restart(const Design& x) {
  *this = BfgsMetric(x);
  // True lets findDirection() refill the subproblem and solve once more.
  return true;
}

}  // namespace shipopt::detail
