#include "qp/dual_active_set.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace shipopt::detail {

namespace {

// A constraint counts as violated only beyond this, relative to the size of its terms:
// opposite halves of an equality are then never both brought in by round-off.
constexpr double kViolationRelTol = 1e-12;
// A normal is dependent on the active ones when its part outside their span is this small.
constexpr double kDependenceRelTol = 1e-12;
constexpr int kIterationsPerConstraint = 10;
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr int kNoConstraint = -1;

double dot(const double* u, const double* v, int count) {
  double sum = 0.0;
  for (int i = 0; i < count; ++i) sum += u[i] * v[i];
  return sum;
}

}  // namespace

DualActiveSet::DualActiveSet(const std::vector<double>& g,
                             const std::vector<std::vector<double>>& a,
                             const std::vector<double>& b) {
  reset(g, a, b);
}

DualActiveSet::DualActiveSet(const std::vector<std::vector<double>>& h,
                             const std::vector<double>& g,
                             const std::vector<std::vector<double>>& a,
                             const std::vector<double>& b) {
  reset(h, g, a, b);
}

DualActiveSet::DualActiveSet() = default;

DualActiveSet::DualActiveSet(const DualActiveSet& other) { *this = other; }

DualActiveSet& DualActiveSet::operator=(const DualActiveSet& other) {
  if (this == &other) return *this;
  n_ = other.n_;
  m_ = other.m_;
  b_ = other.b_;
  refused_ = other.refused_;
  refusal_ = other.refusal_;
  values_ = other.values_;
  indices_ = other.indices_;
  activeCount_ = other.activeCount_;
  iterations_ = other.iterations_;
  carve();
  return *this;
}

void DualActiveSet::reset(const std::vector<double>& g,
                          const std::vector<std::vector<double>>& a,
                          const std::vector<double>& b) {
  allocate(g, a, b);
  for (int i = 0; i < n_; ++i) {
    x_[i] = -g[i];
    column<0>(i)[i] = 1.0;
  }
  if (!dataFinite(g)) {
    refused_ = true;
    refusal_ = Status::kNonFinite;
  }
}

void DualActiveSet::reset(const std::vector<std::vector<double>>& h,
                          const std::vector<double>& g,
                          const std::vector<std::vector<double>>& a,
                          const std::vector<double>& b) {
  allocate(g, a, b);
  bool finite = dataFinite(g);
  for (int i = 0; i < n_; ++i) {
    for (int c = 0; c <= i; ++c) finite = finite && std::isfinite(h[i][c]);
  }
  if (!finite) {
    refused_ = true;
    refusal_ = Status::kNonFinite;
  } else {
    switch (n_) {
      case 4:
        refusal_ = factorHessian<4>(h, g);
        break;
      case 5:
        refusal_ = factorHessian<5>(h, g);
        break;
      default:
        refusal_ = factorHessian<0>(h, g);
    }
    refused_ = refusal_ != Status::kOptimal;
  }
}

void DualActiveSet::allocate(const std::vector<double>& g,
                             const std::vector<std::vector<double>>& a,
                             const std::vector<double>& b) {
  n_ = static_cast<int>(g.size());
  m_ = static_cast<int>(b.size());
  b_ = &b;
  const std::size_t n = static_cast<std::size_t>(n_);
  const std::size_t m = static_cast<std::size_t>(m_);
  // resize() and assign() keep the storage of an earlier subproblem as large or larger.
  values_.resize(2 * n * n + 6 * n + 1 + m + m * n);
  indices_.assign(n + m, 0);
  refused_ = false;
  refusal_ = Status::kOptimal;
  activeCount_ = 0;
  iterations_ = 0;
  carve();
  // Every array starts at zero but the normals and their lengths, which are written whole
  // below: they are most of the workspace, which a descent resets at least once a pass.
  std::fill(x_, normalLength_, 0.0);
  std::fill(normal_, values_.data() + values_.size(), 0.0);
  for (int i = 0; i < n_; ++i) {
    const double* row = a[i].data();
    for (int j = 0; j < m_; ++j) normals_[static_cast<std::size_t>(j) * n + i] = row[j];
  }
  for (int j = 0; j < m_; ++j) {
    const double* aj = normalOf<0>(j);
    double sum = 0.0;
    for (int i = 0; i < n_; ++i) sum += aj[i] * aj[i];
    normalLength_[j] = std::sqrt(sum);
  }
}

void DualActiveSet::carve() {
  const std::size_t n = static_cast<std::size_t>(n_);
  const std::size_t m = static_cast<std::size_t>(m_);
  if (values_.empty()) {  // a workspace that has had no subproblem: nothing to point into
    x_ = j_ = r_ = u_ = normalLength_ = normals_ = normal_ = d_ = z_ = step_ = nullptr;
    active_ = isActive_ = nullptr;
    return;
  }
  x_ = values_.data();
  j_ = x_ + n;
  r_ = j_ + n * n;
  u_ = r_ + n * n;
  normalLength_ = u_ + n + 1;
  normals_ = normalLength_ + m;
  normal_ = normals_ + m * n;
  d_ = normal_ + n;
  z_ = d_ + n;
  step_ = z_ + n;
  active_ = indices_.data();
  isActive_ = active_ + n;
}

bool DualActiveSet::dataFinite(const std::vector<double>& g) const {
  bool finite = true;
  for (int i = 0; i < n_; ++i) finite = finite && std::isfinite(g[i]);
  for (int j = 0; j < m_; ++j) {
    finite = finite && std::isfinite((*b_)[j]) && std::isfinite(normalLength_[j]);
  }
  return finite;
}

template <int N>
DualActiveSet::Status DualActiveSet::factorHessian(const std::vector<std::vector<double>>& h,
                                                   const std::vector<double>& g) {
  const int n = size<N>();
  // L in the lower triangle of a scratch n × n array (the R workspace, untouched until the
  // first constraint is added), row i at r_[i n ..].
  const auto l = [this, n](int i, int c) -> double& {
    return r_[static_cast<std::size_t>(i) * n + c];
  };
  Status status = Status::kOptimal;
  for (int c = 0; c < n; ++c) {
    double pivot = h[c][c];
    for (int k = 0; k < c; ++k) pivot -= l(c, k) * l(c, k);
    // the pivot of a positive-definite matrix is positive; NaN fails this too
    if (!(pivot > 0)) {
      status = Status::kNotPositiveDefinite;
      break;
    }
    l(c, c) = std::sqrt(pivot);
    for (int i = c + 1; i < n; ++i) {
      double sum = h[i][c];
      for (int k = 0; k < c; ++k) sum -= l(i, k) * l(c, k);
      l(i, c) = sum / l(c, c);
    }
  }
  if (status == Status::kOptimal) {
    // Column k of L⁻¹ from L y = e_k, then transposed in place into J₀ = L⁻ᵀ.
    for (int k = 0; k < n; ++k) {
      double* y = column<N>(k);
      for (int i = 0; i < n; ++i) y[i] = 0.0;
      for (int i = k; i < n; ++i) {
        double sum = i == k ? 1.0 : 0.0;
        for (int c = k; c < i; ++c) sum -= l(i, c) * y[c];
        y[i] = sum / l(i, i);
      }
    }
    for (int k = 0; k < n; ++k) {
      for (int i = k + 1; i < n; ++i) std::swap(column<N>(k)[i], column<N>(i)[k]);
    }
    // d = −J₀ J₀ᵀ g
    for (int k = 0; k < n; ++k) d_[k] = dot(column<N>(k), g.data(), n);
    for (int i = 0; i < n; ++i) {
      double sum = 0.0;
      for (int k = 0; k < n; ++k) sum += column<N>(k)[i] * d_[k];
      x_[i] = -sum;
      if (!std::isfinite(x_[i])) status = Status::kNonFinite;
    }
  }
  for (std::size_t i = 0; i < static_cast<std::size_t>(n) * n; ++i) r_[i] = 0.0;
  for (int k = 0; k < n; ++k) d_[k] = 0.0;
  return status;
}

template <int N>
double DualActiveSet::violation(int j) const {
  const int n = size<N>();
  const double* aj = normalOf<N>(j);
  double sum = (*b_)[j];
  for (int i = 0; i < n; ++i) sum -= aj[i] * x_[i];
  return sum;
}

template <int N>
double DualActiveSet::directionLength() const {
  const int n = size<N>();
  double length = 0.0;
  for (int i = 0; i < n; ++i) length += x_[i] * x_[i];
  return std::sqrt(length);
}

double DualActiveSet::tolerance(int j, double directionLength) const {
  return kViolationRelTol * (1.0 + std::fabs((*b_)[j]) + normalLength_[j] * directionLength);
}

template <int N>
void DualActiveSet::rotateColumns(int k, double c, double s) {
  const int n = size<N>();
  double* left = column<N>(k);
  double* right = column<N>(k + 1);
  for (int i = 0; i < n; ++i) {
    const double l = left[i];
    const double r = right[i];
    left[i] = c * l + s * r;
    right[i] = -s * l + c * r;
  }
}

template <int N>
void DualActiveSet::addActive(int j, double multiplier) {
  const int n = size<N>();
  const int q = activeCount_;
  // Rotate d[q+1..] into d[q], turning J with it, so that the new normal's column of R ends
  // at row q.
  for (int k = n - 1; k > q; --k) {
    if (d_[k] == 0) continue;
    const double h = std::hypot(d_[k - 1], d_[k]);
    const double c = d_[k - 1] / h;
    const double s = d_[k] / h;
    d_[k - 1] = h;
    d_[k] = 0;
    rotateColumns<N>(k - 1, c, s);
  }
  double* newColumn = rColumn<N>(q);
  for (int k = 0; k <= q; ++k) newColumn[k] = d_[k];
  active_[q] = j;
  u_[q] = multiplier;
  isActive_[j] = 1;
  ++activeCount_;
}

template <int N>
void DualActiveSet::dropActive(int position) {
  const int q = activeCount_;
  isActive_[active_[position]] = 0;
  for (int k = position; k < q - 1; ++k) {
    active_[k] = active_[k + 1];
    u_[k] = u_[k + 1];
    const double* next = rColumn<N>(k + 1);
    double* current = rColumn<N>(k);
    for (int i = 0; i <= k + 1; ++i) current[i] = next[i];
  }
  u_[q - 1] = 0.0;
  --activeCount_;
  // Columns position.. of R now reach one row below the diagonal: turn each back.
  for (int k = position; k < q - 1; ++k) {
    const double top = rColumn<N>(k)[k];
    const double below = rColumn<N>(k)[k + 1];
    const double h = std::hypot(top, below);
    if (h == 0) continue;
    const double c = top / h;
    const double s = below / h;
    for (int col = k; col < q - 1; ++col) {
      double* values = rColumn<N>(col);
      const double upper = values[k];
      const double lower = values[k + 1];
      values[k] = c * upper + s * lower;
      values[k + 1] = -s * upper + c * lower;
    }
    rotateColumns<N>(k, c, s);
  }
}

template <int N>
DualActiveSet::Status DualActiveSet::solveSized() {
  Status status = refused_ ? refusal_ : Status::kOptimal;
  while (status == Status::kOptimal) {
    // The most violated constraint, measured along its normal.
    int p = kNoConstraint;
    double worst = 0.0;
    // x stays put through the scan: its length is the same number for every constraint.
    const double length = directionLength<N>();
    for (int j = 0; j < m_; ++j) {
      if (isActive_[j]) continue;
      const double s = violation<N>(j);
      if (s >= -tolerance(j, length)) continue;
      const double scaled = s / (normalLength_[j] > 0 ? normalLength_[j] : 1.0);
      if (p == kNoConstraint || scaled < worst) {
        p = j;
        worst = scaled;
      }
    }
    if (p == kNoConstraint) break;
    if (normalLength_[p] == 0) {
      status = Status::kInfeasible;  // 0 ≤ b_p < 0
      break;
    }
    status = bringIn<N>(p);
  }
  return status;
}

// A descent's subproblems have four variables, and five when they are made elastic: with n known
// to the compiler their short loops unroll, the same arithmetic in the same order.
DualActiveSet::Status DualActiveSet::solve() {
  switch (n_) {
    case 4:
      return solveSized<4>();
    case 5:
      return solveSized<5>();
    default:
      return solveSized<0>();
  }
}

template <int N>
DualActiveSet::Status DualActiveSet::bringIn(int p) {
  const int n = size<N>();
  const int maxIterations = kIterationsPerConstraint * (m_ + n) + 10;
  const double* ap = normalOf<N>(p);
  for (int i = 0; i < n; ++i) normal_[i] = -ap[i];
  double added = 0.0;  // the multiplier of p
  Status status = Status::kIterationLimit;
  while (++iterations_ <= maxIterations) {
    const int q = activeCount_;
    for (int k = 0; k < n; ++k) d_[k] = dot(column<N>(k), normal_, n);
    // Primal step direction: the part of the normal outside the active span.
    double outside = 0.0;
    double whole = 0.0;
    for (int k = 0; k < n; ++k) {
      whole += d_[k] * d_[k];
      if (k >= q) outside += d_[k] * d_[k];
    }
    outside = std::sqrt(outside);
    for (int i = 0; i < n; ++i) z_[i] = 0.0;
    for (int k = q; k < n; ++k) {
      const double* values = column<N>(k);
      for (int i = 0; i < n; ++i) z_[i] += d_[k] * values[i];
    }
    // Dual step direction: R step = d[0..q).
    for (int k = q - 1; k >= 0; --k) {
      double sum = d_[k];
      for (int c = k + 1; c < q; ++c) sum -= rColumn<N>(c)[k] * step_[c];
      step_[k] = sum / rColumn<N>(k)[k];
    }
    // Partial step: the first active multiplier to reach 0.
    double partial = kInfinity;
    int drop = kNoConstraint;
    for (int k = 0; k < q; ++k) {
      if (step_[k] > 0 && u_[k] / step_[k] < partial) {
        partial = u_[k] / step_[k];
        drop = k;
      }
    }
    // Full step: the one that makes p hold with equality. The normal is dependent on the
    // active ones when its part outside their span is tiny beside the whole of Jᵀ n, which
    // is its length in the metric H⁻¹.
    double full = kInfinity;
    const bool dependent = outside <= kDependenceRelTol * std::sqrt(whole);
    if (!dependent) full = -violation<N>(p) / dot(z_, normal_, n);
    if (partial == kInfinity && full == kInfinity) {
      status = Status::kInfeasible;
      break;
    }
    const double t = full < partial ? full : partial;
    // A NaN anywhere in the step makes t, or the choice between the two steps, meaningless.
    if (!std::isfinite(t) || std::isnan(full)) {
      status = Status::kNonFinite;
      break;
    }
    if (!dependent) {
      for (int i = 0; i < n; ++i) x_[i] += t * z_[i];
    }
    for (int k = 0; k < q; ++k) u_[k] -= t * step_[k];
    added += t;
    if (!dependent && full <= partial) {
      addActive<N>(p, added);
      status = Status::kOptimal;
      break;
    }
    // A finite partial step always names the multiplier that reached 0.
    if (drop == kNoConstraint) {
      status = Status::kNonFinite;
      break;
    }
    u_[drop] = 0.0;
    dropActive<N>(drop);
  }
  return status;
}

std::vector<double> DualActiveSet::multipliers() const {
  std::vector<double> u;
  multipliers(u);
  return u;
}

std::vector<double> DualActiveSet::slacks() const {
  std::vector<double> s;
  slacks(s);
  return s;
}

void DualActiveSet::multipliers(std::vector<double>& out) const {
  out.assign(static_cast<std::size_t>(m_), 0.0);
  for (int k = 0; k < activeCount_; ++k) out[active_[k]] = u_[k] > 0 ? u_[k] : 0.0;
}

void DualActiveSet::activeSet(std::vector<int>& out) const {
  out.assign(isActive_, isActive_ + m_);
}

void DualActiveSet::slacks(std::vector<double>& out) const {
  out.assign(static_cast<std::size_t>(m_), 0.0);
  // The sized scan for a descent's four variables: the same products in the same order.
  for (int j = 0; j < m_; ++j) {
    if (!isActive_[j]) out[j] = n_ == 4 ? violation<4>(j) : violation<0>(j);
  }
}

}  // namespace shipopt::detail
