#include "qp/dual_active_set.h"

#include <cmath>
#include <limits>

namespace {

// A constraint counts as violated only beyond this, relative to the size of its terms:
// opposite halves of an equality are then never both brought in by round-off.
constexpr double kViolationRelTol = 1e-12;
// A normal is dependent on the active ones when its part outside their span is this small.
constexpr double kDependenceRelTol = 1e-12;
constexpr int kIterationsPerConstraint = 10;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

double dot(const std::vector<double>& u, const std::vector<double>& v) {
  double sum = 0.0;
  for (std::size_t i = 0; i < u.size(); ++i) sum += u[i] * v[i];
  return sum;
}

}  // namespace

DualActiveSet::DualActiveSet(const std::vector<double>& g,
                             const std::vector<std::vector<double>>& a,
                             const std::vector<double>& b)
    : n_(static_cast<int>(g.size())),
      m_(static_cast<int>(b.size())),
      a_(a),
      b_(b),
      normalLength_(b.size(), 0.0),
      x_(g.size()),
      j_(g.size(), std::vector<double>(g.size(), 0.0)),
      r_(g.size()),
      u_(g.size() + 1, 0.0),
      isActive_(b.size(), false) {
  for (int i = 0; i < n_; ++i) {
    x_[i] = -g[i];
    j_[i][i] = 1.0;
  }
  for (int j = 0; j < m_; ++j) {
    double sum = 0.0;
    for (int i = 0; i < n_; ++i) sum += a_[i][j] * a_[i][j];
    normalLength_[j] = std::sqrt(sum);
  }
}

double DualActiveSet::normalDot(int j, const std::vector<double>& v) const {
  double sum = 0.0;
  for (int i = 0; i < n_; ++i) sum -= a_[i][j] * v[i];
  return sum;
}

double DualActiveSet::violation(int j) const { return normalDot(j, x_) + b_[j]; }

double DualActiveSet::tolerance(int j) const {
  return kViolationRelTol * (1.0 + std::fabs(b_[j]) + normalLength_[j] * std::sqrt(dot(x_, x_)));
}

void DualActiveSet::rotateColumns(int k, double c, double s) {
  for (int i = 0; i < n_; ++i) {
    const double left = j_[k][i];
    const double right = j_[k + 1][i];
    j_[k][i] = c * left + s * right;
    j_[k + 1][i] = -s * left + c * right;
  }
}

void DualActiveSet::addActive(int j, std::vector<double>& d, double multiplier) {
  const int q = static_cast<int>(active_.size());
  // Rotate d[q+1..] into d[q], turning J with it, so that the new normal's column of R ends
  // at row q.
  for (int k = n_ - 1; k > q; --k) {
    if (d[k] == 0) continue;
    const double h = std::hypot(d[k - 1], d[k]);
    const double c = d[k - 1] / h;
    const double s = d[k] / h;
    d[k - 1] = h;
    d[k] = 0;
    rotateColumns(k - 1, c, s);
  }
  r_[q].assign(d.begin(), d.begin() + q + 1);
  active_.push_back(j);
  u_[q] = multiplier;
  isActive_[j] = true;
}

void DualActiveSet::dropActive(int position) {
  const int q = static_cast<int>(active_.size());
  isActive_[active_[position]] = false;
  for (int k = position; k < q - 1; ++k) {
    active_[k] = active_[k + 1];
    u_[k] = u_[k + 1];
    r_[k] = r_[k + 1];
  }
  active_.pop_back();
  u_[q - 1] = 0.0;
  r_[q - 1].clear();
  // Columns position.. of R now reach one row below the diagonal: turn each back.
  for (int k = position; k < q - 1; ++k) {
    const double top = r_[k][k];
    const double below = r_[k][k + 1];
    const double h = std::hypot(top, below);
    if (h == 0) {
      r_[k].resize(k + 1);
      continue;
    }
    const double c = top / h;
    const double s = below / h;
    for (int col = k; col < q - 1; ++col) {
      const double upper = r_[col][k];
      const double lower = r_[col][k + 1];
      r_[col][k] = c * upper + s * lower;
      r_[col][k + 1] = -s * upper + c * lower;
    }
    r_[k].resize(k + 1);
    rotateColumns(k, c, s);
  }
}

DualActiveSet::Status DualActiveSet::solve() {
  const int maxIterations = kIterationsPerConstraint * (m_ + n_) + 10;
  std::vector<double> normal(n_);
  std::vector<double> d(n_);
  std::vector<double> z(n_);
  std::vector<double> r(n_);
  for (;;) {
    // The most violated constraint, measured along its normal.
    int p = -1;
    double worst = 0.0;
    for (int j = 0; j < m_; ++j) {
      if (isActive_[j]) continue;
      const double s = violation(j);
      if (s >= -tolerance(j)) continue;
      const double scaled = s / (normalLength_[j] > 0 ? normalLength_[j] : 1.0);
      if (p < 0 || scaled < worst) {
        p = j;
        worst = scaled;
      }
    }
    if (p < 0) return Status::kOptimal;
    if (normalLength_[p] == 0) return Status::kInfeasible;  // 0 ≤ b_p < 0

    for (int i = 0; i < n_; ++i) normal[i] = -a_[i][p];
    double added = 0.0;  // the multiplier of p
    for (;;) {
      if (++iterations_ > maxIterations) return Status::kIterationLimit;
      const int q = static_cast<int>(active_.size());
      for (int k = 0; k < n_; ++k) d[k] = dot(j_[k], normal);
      // Primal step direction: the part of the normal outside the active span.
      double outside = 0.0;
      for (int k = q; k < n_; ++k) outside += d[k] * d[k];
      outside = std::sqrt(outside);
      for (int i = 0; i < n_; ++i) {
        z[i] = 0.0;
        for (int k = q; k < n_; ++k) z[i] += d[k] * j_[k][i];
      }
      // Dual step direction: R r = d[0..q).
      for (int k = q - 1; k >= 0; --k) {
        double sum = d[k];
        for (int c = k + 1; c < q; ++c) sum -= r_[c][k] * r[c];
        r[k] = sum / r_[k][k];
      }
      // Partial step: the first active multiplier to reach 0.
      double partial = kInfinity;
      int drop = -1;
      for (int k = 0; k < q; ++k) {
        if (r[k] > 0 && u_[k] / r[k] < partial) {
          partial = u_[k] / r[k];
          drop = k;
        }
      }
      // Full step: the one that makes p hold with equality.
      double full = kInfinity;
      const bool dependent = outside <= kDependenceRelTol * normalLength_[p];
      if (!dependent) full = -violation(p) / dot(z, normal);
      if (partial == kInfinity && full == kInfinity) return Status::kInfeasible;

      const double t = full < partial ? full : partial;
      if (!dependent) {
        for (int i = 0; i < n_; ++i) x_[i] += t * z[i];
      }
      for (int k = 0; k < q; ++k) u_[k] -= t * r[k];
      added += t;
      if (!dependent && full <= partial) {
        addActive(p, d, added);
        break;
      }
      u_[drop] = 0.0;
      dropActive(drop);
    }
  }
}

std::vector<double> DualActiveSet::multipliers() const {
  std::vector<double> u(m_, 0.0);
  for (std::size_t k = 0; k < active_.size(); ++k) u[active_[k]] = u_[k] > 0 ? u_[k] : 0.0;
  return u;
}

std::vector<double> DualActiveSet::slacks() const {
  std::vector<double> s(m_, 0.0);
  for (int j = 0; j < m_; ++j) {
    if (isActive_[j]) continue;
    double sum = b_[j];
    for (int i = 0; i < n_; ++i) sum -= a_[i][j] * x_[i];
    s[j] = sum;
  }
  return s;
}
