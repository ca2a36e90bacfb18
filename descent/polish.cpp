#include "descent/polish.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

#include "descent/constants.h"
#include "descent/gradients.h"

namespace shipopt::detail {
namespace {

constexpr int kNoPair = -1;
constexpr const char* kCertificate =
    "every constraint within 1e-9, the stationarity residual within 1e-8, every active "
    "inequality's multiplier non-negative";
constexpr const char* kNotAPoint =
    "the active constraints do not fix a point (their normals are dependent, or the curvature "
    "is singular on their tangent space)";
// A pivot this far below the largest of its matrix is what a dependent normal or a tangent
// space without curvature leaves there.
constexpr double kPivotRelTol = 1e-12;
constexpr int kN = kDesignVariables;

// Values of A's rows (|A| ≤ n; one with more has dependent normals and is refused first).
using Multipliers = std::array<double, kN>;

std::string figure(const char* format, double value) {
  char text[48];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// One row of A: the constraint it holds at 0 and whether its multiplier may have either sign.
struct ActiveRow {
  int constraint;
  bool equality;
};

// The active normals N = [∇g_a] (n × k) as N = Y R, with [Y Z] = Q orthogonal from k
// Householder reflections, R k × k upper triangular, and Z (n − k columns) a basis of the
// tangent space: with ∇²L taken as Z C Zᵀ, C = Zᵀ∇²L Z, the KKT system splits into
//   Rᵀ p = −g_A,   C q = −Zᵀ∇L,   Δx = Y p + Z q,   R Δμ = −Yᵀ∇L,
// two triangular solves and one of the tangent space's size, where the whole (n + k)-square
// system would be factored: everything on the stack, a polish factors once a run.
class ActiveBasis {
 public:
  // normals[a]: ∇g_a, a < k.
  void compute(const std::array<Design, kN>& normals, int k) {
    k_ = k;
    std::array<Design, kN> a = normals;  // a[c][i]: column c, row i; reduced to R in place
    for (int i = 0; i < kN; ++i) {
      for (int c = 0; c < kN; ++c) q_[c][i] = i == c ? 1.0 : 0.0;
    }
    for (int c = 0; c < k; ++c) {
      double norm = 0.0;
      for (int i = c; i < kN; ++i) norm += a[c][i] * a[c][i];
      norm = std::sqrt(norm);
      // the reflection that takes column c onto ∓‖·‖ e_c, the sign away from cancellation
      const double alpha = a[c][c] > 0 ? -norm : norm;
      Design v{};
      for (int i = c; i < kN; ++i) v[i] = a[c][i];
      v[c] -= alpha;
      double vv = 0.0;
      for (int i = c; i < kN; ++i) vv += v[i] * v[i];
      if (!(vv > 0)) continue;  // a zero column: R's pivot stays 0
      for (int col = c; col < k; ++col) {
        double w = 0.0;
        for (int i = c; i < kN; ++i) w += v[i] * a[col][i];
        for (int i = c; i < kN; ++i) a[col][i] -= 2 * w / vv * v[i];
      }
      for (int col = 0; col < kN; ++col) {  // Q ← Q (I − 2 v vᵀ / vᵀv), row by row
        double w = 0.0;
        for (int i = c; i < kN; ++i) w += q_[i][col] * v[i];
        for (int i = c; i < kN; ++i) q_[i][col] -= 2 * w / vv * v[i];
      }
    }
    for (int c = 0; c < k; ++c) {
      for (int r = 0; r < kN; ++r) r_[c][r] = r <= c ? a[c][r] : 0.0;
    }
  }
  int tangent() const { return kN - k_; }
  // Column c of Z, c < n − k.
  Design z(int c) const {
    Design column{};
    for (int i = 0; i < kN; ++i) column[i] = q_[k_ + c][i];
    return column;
  }
  bool rInvertible() const {
    double smallest = std::numeric_limits<double>::infinity();
    double largest = 0.0;
    for (int c = 0; c < k_; ++c) {
      smallest = std::min(smallest, std::fabs(r_[c][c]));
      largest = std::max(largest, std::fabs(r_[c][c]));
    }
    return k_ == 0 || smallest > kPivotRelTol * largest;
  }
  // p with Rᵀ p = b (k values).
  Multipliers solveRTransposed(const Multipliers& b) const {
    Multipliers p{};
    for (int r = 0; r < k_; ++r) {
      double sum = b[r];
      for (int c = 0; c < r; ++c) sum -= r_[r][c] * p[c];
      p[r] = sum / r_[r][r];
    }
    return p;
  }
  // μ with R μ = b (k values).
  Multipliers solveR(const Multipliers& b) const {
    Multipliers mu{};
    for (int r = k_ - 1; r >= 0; --r) {
      double sum = b[r];
      for (int c = r + 1; c < k_; ++c) sum -= r_[c][r] * mu[c];
      mu[r] = sum / r_[r][r];
    }
    return mu;
  }
  // Yᵀ v (k values) and Zᵀ v (n − k values).
  Multipliers yTimes(const Design& v) const { return times(v, 0, k_); }
  Multipliers zTimes(const Design& v) const { return times(v, k_, kN - k_); }
  // Y p + Z q.
  Design combine(const Multipliers& p, const Multipliers& q) const {
    Design x{};
    for (int c = 0; c < kN; ++c) {
      const double weight = c < k_ ? p[c] : q[c - k_];
      for (int i = 0; i < kN; ++i) x[i] += q_[c][i] * weight;
    }
    return x;
  }

 private:
  Multipliers times(const Design& v, int first, int count) const {
    Multipliers out{};
    for (int c = 0; c < count; ++c) {
      for (int i = 0; i < kN; ++i) out[c] += q_[first + c][i] * v[i];
    }
    return out;
  }

  int k_ = 0;
  std::array<Design, kN> q_{};  // q_[c][i]: column c of Q, row i; Y its first k, Z the rest
  std::array<Design, kN> r_{};  // r_[c][r]: R's column c, row r ≤ c
};

// C = Zᵀ∇²L Z (t × t, t ≤ n) factored as P C = L U by Gaussian elimination with partial
// pivoting: the pivot is the first row of largest magnitude in its column, the multipliers
// divided out, not scaled by a reciprocal.
class CurvatureFactor {
 public:
  void compute(const std::array<Design, kN>& c, int size) {
    size_ = size;
    lu_ = c;
    for (int col = 0; col < size_; ++col) {
      int pivot = col;
      double largest = std::fabs(lu_[col][col]);
      for (int r = col + 1; r < size_; ++r) {
        if (std::fabs(lu_[r][col]) > largest) {
          largest = std::fabs(lu_[r][col]);
          pivot = r;
        }
      }
      swaps_[col] = pivot;
      if (largest != 0.0) {
        if (pivot != col) std::swap(lu_[col], lu_[pivot]);
        for (int r = col + 1; r < size_; ++r) lu_[r][col] /= lu_[col][col];
      }
      for (int r = col + 1; r < size_; ++r) {
        for (int j = col + 1; j < size_; ++j) lu_[r][j] -= lu_[r][col] * lu_[col][j];
      }
    }
  }
  bool invertible() const {
    if (size_ == 0) return true;
    double smallest = std::fabs(lu_[0][0]);
    double largest = smallest;
    for (int i = 1; i < size_; ++i) {
      smallest = std::min(smallest, std::fabs(lu_[i][i]));
      largest = std::max(largest, std::fabs(lu_[i][i]));
    }
    return smallest > kPivotRelTol * largest;
  }
  Multipliers solve(const Multipliers& b) const {
    Multipliers x = b;
    for (int c = 0; c < size_; ++c) std::swap(x[c], x[swaps_[c]]);
    for (int r = 1; r < size_; ++r) {
      for (int c = 0; c < r; ++c) x[r] -= lu_[r][c] * x[c];
    }
    for (int r = size_ - 1; r >= 0; --r) {
      for (int c = size_ - 1; c > r; --c) x[r] -= lu_[r][c] * x[c];
      x[r] /= lu_[r][r];
    }
    return x;
  }

 private:
  int size_ = 0;
  std::array<Design, kN> lu_{};  // lu_[r][c]
  std::array<int, kN> swaps_{};
};

// A's rows in constraint order, on the stack: a polish is part of every exact solve.
class ActiveRows {
 public:
  void push_back(const ActiveRow& row) { rows_[size_++] = row; }
  std::size_t size() const { return size_; }
  const ActiveRow& operator[](std::size_t a) const { return rows_[a]; }
  const ActiveRow* begin() const { return rows_.data(); }
  const ActiveRow* end() const { return rows_.data() + size_; }

 private:
  std::array<ActiveRow, kConstraintCount> rows_{};  // at most one a constraint
  std::size_t size_ = 0;
};

// pairOf[j]: the other half of j's equality pair, or kNoPair.
ActiveRows activeRows(const std::array<int, kConstraintCount>& pairOf, int m,
                      const std::vector<int>& active) {
  ActiveRows rows;
  for (int j = 0; j < m; ++j) {
    const int other = pairOf[j];
    if (other == kNoPair) {
      if (active[j]) rows.push_back({j, false});
      continue;
    }
    // An equality holds at any optimum, named by the half that the subproblem held (the two
    // halves' normals are opposite, so it never holds both).
    if (j < other && !active[other]) rows.push_back({j, true});
    if (j > other && active[j]) rows.push_back({j, true});
  }
  return rows;
}

// The multipliers of all m constraints from those of A: an equality's on the half whose sign
// it has, so that every u_j ≥ 0 and u_first − u_second is the equality's.
std::vector<double> fullMultipliers(const ActiveRows& rows, const Multipliers& mu,
                                    const std::array<int, kConstraintCount>& pairOf, int m) {
  std::vector<double> u(static_cast<std::size_t>(m), 0.0);
  for (std::size_t a = 0; a < rows.size(); ++a) {
    const int j = rows[a].constraint;
    const double value = mu[a];
    if (rows[a].equality && value < 0) {
      u[pairOf[j]] = -value;
    } else {
      u[j] = value;
    }
  }
  return u;
}

Design lagrangianWith(const Gradients& gradients, const ActiveRows& rows,
                      const Multipliers& mu) {
  Design result = gradients.objective;
  for (std::size_t a = 0; a < rows.size(); ++a) {
    for (int i = 0; i < kDesignVariables; ++i) {
      result[i] += mu[a] * gradients.constraints[rows[a].constraint][i];
    }
  }
  return result;
}

}  // namespace

PolishSummary polish(const ObjectiveFunction& f, const ShipData& data, const DesignBox& box,
                     int m, const PolishStart& start) {
  PolishSummary summary;
  const ShipModel& model = *f.model;
  ConstraintValues g{};
  if (start.gAtX != nullptr) {
    g = *start.gAtX;
  } else {
    model.constraints(start.x, g);
  }
  summary.violationBefore = maxViolation(g, m);

  std::array<int, kConstraintCount> pairOf;
  pairOf.fill(kNoPair);
  for (const EqualityPair& pair : equalityPairs(data, m)) {
    pairOf[pair.first] = pair.second;
    pairOf[pair.second] = pair.first;
  }
  const ActiveRows rows = activeRows(pairOf, m, *start.active);
  const int k = static_cast<int>(rows.size());
  summary.active.reserve(rows.size());
  for (const ActiveRow& row : rows) summary.active.push_back(row.constraint);
  std::sort(summary.active.begin(), summary.active.end());

  Design x = start.x;
  Multipliers mu{};
  for (int a = 0; a < k && a < kN; ++a) {
    const int j = rows[a].constraint;
    const double u = (*start.u)[j];
    mu[a] = rows[a].equality ? u - (*start.u)[pairOf[j]] : u;
  }

  // A design on an active bound sits on it exactly, as the step bounds leave it; one a
  // rounding off it is set onto it, and the steps then keep it there.
  bool snapped = false;
  for (const ActiveRow& row : rows) {
    if (row.constraint < kFirstBoundConstraint) continue;
    const int i = DesignBox::variableOf(row.constraint);
    const double bound = box.boundOf(row.constraint);
    snapped = snapped || x[i] != bound;
    x[i] = bound;
  }
  // The Jacobian at the converged design, factored once: from a design that close the chord
  // steps that keep it converge about as fast as Newton's own. Of ∇²L only its curvature
  // along the active constraints' tangent space, C = Zᵀ ∇²L Z, moves the design; the rest
  // moves the multipliers by terms of the order of the step, which the next residual takes
  // back. So ∇²L is taken as Z C Zᵀ, C by forward differences of ∇L along the n − |A| columns
  // of Z: none at a vertex.
  Gradients first;
  if (start.exactAtX != nullptr && !snapped) {
    first = *start.exactAtX;
  } else {
    first = exactGradients(f, x);
    ++summary.gradientPoints;
  }
  ActiveBasis basis;
  CurvatureFactor curvatureFactor;
  std::string refusal;
  if (k > kN) {
    refusal = kNotAPoint;
  } else {
    std::array<Design, kN> normals{};
    bool finite = true;
    for (int a = 0; a < k; ++a) {
      normals[a] = first.constraints[rows[a].constraint];
      for (int i = 0; i < kN; ++i) finite = finite && std::isfinite(normals[a][i]);
    }
    basis.compute(normals, k);
    const int tangent = basis.tangent();
    const Design base = lagrangianWith(first, rows, mu);
    std::array<Design, kN> curvature{};  // C, tangent × tangent: curvature[r][c]
    for (int c = 0; c < tangent && finite; ++c) {
      const Design z = basis.z(c);
      double scale = 1.0;
      for (int i = 0; i < kN; ++i) scale += std::fabs(z[i] * x[i]);
      const double h = kHessianStep * scale;
      Design moved = x;
      for (int i = 0; i < kN; ++i) moved[i] += h * z[i];
      const Design column = lagrangianWith(exactGradients(f, moved), rows, mu);
      ++summary.gradientPoints;
      Design difference{};
      for (int i = 0; i < kN; ++i) difference[i] = (column[i] - base[i]) / h;
      const Multipliers projected = basis.zTimes(difference);
      for (int r = 0; r < tangent; ++r) curvature[r][c] = projected[r];
    }
    std::array<Design, kN> symmetric{};
    for (int r = 0; r < tangent; ++r) {
      for (int c = 0; c < tangent; ++c) {
        symmetric[r][c] = (curvature[r][c] + curvature[c][r]) / 2;
        finite = finite && std::isfinite(symmetric[r][c]);
      }
    }
    curvatureFactor.compute(symmetric, tangent);
    // One exit, after the loop: `refusal` empty while the steps may go on.
    if (!finite || !basis.rInvertible() || !curvatureFactor.invertible()) refusal = kNotAPoint;
  }

  // `first` holds the derivatives at x throughout, and g the values at x from here to the end
  // unless x moves after the last of them.
  bool gAtX = !snapped;
  for (int step = 0; step < kMaxNewtonSteps && refusal.empty(); ++step) {
    // g holds the converged design's values until the first step moves it
    if (!gAtX) model.constraints(x, g);
    gAtX = true;
    const Design stationarity = lagrangianWith(first, rows, mu);
    Multipliers violated{};
    bool finite = true;
    for (int i = 0; i < kN; ++i) finite = finite && std::isfinite(stationarity[i]);
    for (int a = 0; a < k; ++a) {
      violated[a] = -g[rows[a].constraint];
      finite = finite && std::isfinite(violated[a]);
    }
    if (!finite) {
      refusal = "the Newton steps reached a design where the model gives no numbers";
      break;
    }
    Design downhill{};
    for (int i = 0; i < kN; ++i) downhill[i] = -stationarity[i];
    const Design dx = basis.combine(basis.solveRTransposed(violated),
                                    curvatureFactor.solve(basis.zTimes(downhill)));
    const Multipliers dmu = basis.solveR(basis.yTimes(downhill));
    bool closed = true;
    for (int i = 0; i < kN; ++i) {
      if (!(std::fabs(dx[i]) <= kNewtonStepRelTol * std::max(1.0, std::fabs(x[i])))) {
        closed = false;
      }
    }
    // The multipliers take their step even when the design has closed in: the last
    // subproblem's are the converged design's only to about its tolerances.
    for (int a = 0; a < k; ++a) mu[a] += dmu[a];
    ++summary.newtonSteps;
    if (closed) break;
    for (int i = 0; i < kN; ++i) x[i] += dx[i];
    gAtX = false;
    first = exactGradients(f, x);
    ++summary.gradientPoints;
  }

  if (refusal.empty()) {
    const Design inside = box.clipped(x);
    if (inside != x) {
      x = inside;
      gAtX = false;
      first = exactGradients(f, x);
      ++summary.gradientPoints;
    }
    if (!gAtX) model.constraints(x, g);
    summary.violationAfter = reportedViolation(g, m);
    // A multiplier that is 0 but for round-off is 0: what is reported is what is certified.
    for (int a = 0; a < k; ++a) {
      if (!rows[a].equality && mu[a] < 0 && mu[a] >= -kDegenerateMultiplier) mu[a] = 0.0;
    }
    summary.multipliers = fullMultipliers(rows, mu, pairOf, m);
    summary.stationarity = stationarityResidual(first, summary.multipliers, m);
    int worst = -1;
    for (int j = 0; j < m; ++j) {
      if (!(g[j] <= kCertifiedViolation) && (worst < 0 || !(g[j] <= g[worst]))) worst = j;
    }
    int negative = -1;
    for (int a = 0; a < k; ++a) {
      if (!rows[a].equality && !(mu[a] >= 0)) negative = a;
    }
    // A design that is no number gives constraints that are none.
    if (!std::isfinite(summary.violationAfter) || !std::isfinite(summary.stationarity)) {
      refusal = "the Newton steps reached a design where the model gives no numbers";
    } else if (worst >= 0) {
      refusal = std::string("the Newton point misses ") + constraintId(worst) + " by " +
                figure("%.3g", g[worst]) + ": the active set is wrong or no nearby design is "
                "feasible";
    } else if (negative >= 0) {
      refusal = std::string("the multiplier of ") + constraintId(rows[negative].constraint) +
                " is " + figure("%.3g", mu[negative]) +
                " at the Newton point: that constraint does not bind";
    } else if (!(summary.stationarity <= kCertifiedStationarity)) {
      refusal = "the stationarity residual is " + figure("%.3g", summary.stationarity) +
                " at the Newton point, above " + figure("%g", kCertifiedStationarity);
    }
  }
  summary.polished = refusal.empty();
  if (summary.polished) {
    summary.design = x;
    summary.constraints = g;
    summary.reason = kCertificate;
  } else {
    summary.reason = refusal;
  }
  return summary;
}

}  // namespace shipopt::detail
