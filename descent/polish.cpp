#include "descent/polish.h"

#include <Eigen/Dense>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "descent/constants.h"
#include "descent/gradients.h"

namespace shipopt::detail {
namespace {

constexpr int kNoPair = -1;
constexpr const char* kCertificate =
    "every constraint within 1e-9, the stationarity residual within 1e-8, every active "
    "inequality's multiplier non-negative";
// The KKT system has n + |A| rows, and an A of more than n constraints has dependent normals:
// sized on the stack.
constexpr int kMaxKktSize = 2 * kDesignVariables;
using Matrix = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, 0, kMaxKktSize, kMaxKktSize>;
using Vector = Eigen::Matrix<double, Eigen::Dynamic, 1, 0, kMaxKktSize, 1>;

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

// The KKT matrix factored as P K = L U by Gaussian elimination with partial pivoting, on the
// stack: a polish factors one matrix of at most 2n rows once a run, and a general
// factorisation's set-up for a matrix that small costs more than its arithmetic. The pivot is
// the first row of largest magnitude in its column; the multipliers are divided out, not
// scaled by a reciprocal.
class KktFactor {
 public:
  void compute(const Matrix& k) {
    size_ = static_cast<int>(k.rows());
    for (int r = 0; r < size_; ++r) {
      for (int c = 0; c < size_; ++c) lu_[r][c] = k(r, c);
    }
    for (int c = 0; c < size_; ++c) {
      int pivot = c;
      double largest = std::fabs(lu_[c][c]);
      for (int r = c + 1; r < size_; ++r) {
        if (std::fabs(lu_[r][c]) > largest) {
          largest = std::fabs(lu_[r][c]);
          pivot = r;
        }
      }
      swaps_[c] = pivot;
      if (largest != 0.0) {
        if (pivot != c) std::swap(lu_[c], lu_[pivot]);
        for (int r = c + 1; r < size_; ++r) lu_[r][c] /= lu_[c][c];
      }
      for (int r = c + 1; r < size_; ++r) {
        for (int j = c + 1; j < size_; ++j) lu_[r][j] -= lu_[r][c] * lu_[c][j];
      }
    }
  }
  // No pivot of U far below the largest, which a dependent normal or a tangent space without
  // curvature would leave there.
  bool invertible() const {
    constexpr double kPivotRelTol = 1e-12;
    if (size_ == 0) return true;
    double smallest = std::fabs(lu_[0][0]);
    double largest = smallest;
    for (int i = 1; i < size_; ++i) {
      smallest = std::min(smallest, std::fabs(lu_[i][i]));
      largest = std::max(largest, std::fabs(lu_[i][i]));
    }
    return smallest > kPivotRelTol * largest;
  }
  Vector solve(const Vector& b) const {
    Vector x = b;
    for (int c = 0; c < size_; ++c) std::swap(x(c), x(swaps_[c]));
    // Row by row, each x_r takes its terms in the order column-by-column elimination would.
    for (int r = 1; r < size_; ++r) {
      for (int c = 0; c < r; ++c) x(r) -= lu_[r][c] * x(c);
    }
    for (int r = size_ - 1; r >= 0; --r) {
      for (int c = size_ - 1; c > r; --c) x(r) -= lu_[r][c] * x(c);
      x(r) /= lu_[r][r];
    }
    return x;
  }

 private:
  int size_ = 0;
  std::array<std::array<double, kMaxKktSize>, kMaxKktSize> lu_{};
  std::array<int, kMaxKktSize> swaps_{};
};

// pairOf[j]: the other half of j's equality pair, or kNoPair.
std::vector<ActiveRow> activeRows(const std::array<int, kConstraintCount>& pairOf, int m,
                                  const std::vector<int>& active) {
  std::vector<ActiveRow> rows;
  rows.reserve(static_cast<std::size_t>(m));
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
std::vector<double> fullMultipliers(const std::vector<ActiveRow>& rows, const Vector& mu,
                                    const std::array<int, kConstraintCount>& pairOf, int m) {
  std::vector<double> u(static_cast<std::size_t>(m), 0.0);
  for (std::size_t a = 0; a < rows.size(); ++a) {
    const int j = rows[a].constraint;
    const double value = mu(static_cast<Eigen::Index>(a));
    if (rows[a].equality && value < 0) {
      u[pairOf[j]] = -value;
    } else {
      u[j] = value;
    }
  }
  return u;
}

Design lagrangianWith(const Gradients& gradients, const std::vector<ActiveRow>& rows,
                      const Vector& mu) {
  Design result = gradients.objective;
  for (std::size_t a = 0; a < rows.size(); ++a) {
    for (int i = 0; i < kDesignVariables; ++i) {
      result[i] += mu(static_cast<Eigen::Index>(a)) * gradients.constraints[rows[a].constraint][i];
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
  const std::vector<ActiveRow> rows = activeRows(pairOf, m, *start.active);
  const int k = static_cast<int>(rows.size());
  const int size = kDesignVariables + k;
  summary.active.reserve(rows.size());
  for (const ActiveRow& row : rows) summary.active.push_back(row.constraint);
  std::sort(summary.active.begin(), summary.active.end());

  Design x = start.x;
  Vector mu(k);
  for (int a = 0; a < k; ++a) {
    const int j = rows[a].constraint;
    const double u = (*start.u)[j];
    mu(a) = rows[a].equality ? u - (*start.u)[pairOf[j]] : u;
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
  // along the active constraints' tangent space, Zᵀ ∇²L Z with Z an orthonormal basis of the
  // normals' complement, moves the design; the rest moves the multipliers by terms of the
  // order of the step, which the next residual takes back. So ∇²L is taken as Z (Zᵀ∇²L Z) Zᵀ,
  // by forward differences of ∇L along the n − |A| columns of Z: none at a vertex.
  Gradients first;
  if (start.exactAtX != nullptr && !snapped) {
    first = *start.exactAtX;
  } else {
    first = exactGradients(f, x);
    ++summary.gradientPoints;
  }
  Matrix kkt;
  std::string refusal;
  if (k > kDesignVariables) {
    refusal = "the active constraints do not fix a point (their normals are dependent, or "
              "the curvature is singular on their tangent space)";
  } else {
    kkt = Matrix::Zero(size, size);
    Eigen::Matrix<double, kDesignVariables, Eigen::Dynamic, 0, kDesignVariables,
                  kDesignVariables>
        normals(kDesignVariables, k);
    for (int a = 0; a < k; ++a) {
      for (int i = 0; i < kDesignVariables; ++i) {
        normals(i, a) = first.constraints[rows[a].constraint][i];
      }
    }
    const int tangent = kDesignVariables - k;
    Eigen::Matrix4d q = Eigen::Matrix4d::Identity();
    if (k > 0 && tangent > 0 && normals.allFinite()) q = normals.householderQr().householderQ();
    const Eigen::Matrix<double, kDesignVariables, Eigen::Dynamic, 0, kDesignVariables,
                        kDesignVariables>
        z = q.rightCols(tangent);
    const Design base = lagrangianWith(first, rows, mu);
    Eigen::Matrix4d curvature = Eigen::Matrix4d::Zero();  // Zᵀ ∇²L Z, tangent × tangent
    for (int c = 0; c < tangent; ++c) {
      double scale = 1.0;
      for (int i = 0; i < kDesignVariables; ++i) scale += std::fabs(z(i, c) * x[i]);
      const double h = kHessianStep * scale;
      Design moved = x;
      for (int i = 0; i < kDesignVariables; ++i) moved[i] += h * z(i, c);
      const Design column = lagrangianWith(exactGradients(f, moved), rows, mu);
      ++summary.gradientPoints;
      for (int r = 0; r < tangent; ++r) {
        double sum = 0.0;
        for (int i = 0; i < kDesignVariables; ++i) sum += z(i, r) * (column[i] - base[i]) / h;
        curvature(r, c) = sum;
      }
    }
    const Eigen::Matrix4d symmetric = (curvature + curvature.transpose()) / 2;
    kkt.topLeftCorner(kDesignVariables, kDesignVariables) =
        z * symmetric.topLeftCorner(tangent, tangent) * z.transpose();
    kkt.block(0, kDesignVariables, kDesignVariables, k) = normals;
    kkt.block(kDesignVariables, 0, k, kDesignVariables) = normals.transpose();
  }
  KktFactor lu;
  if (refusal.empty()) lu.compute(kkt);

  // One exit, after the loop: `refusal` empty while the steps may go on. `first` holds the
  // derivatives at x throughout.
  if (refusal.empty() && (!kkt.allFinite() || !lu.invertible())) {
    refusal = "the active constraints do not fix a point (their normals are dependent, or "
              "the curvature is singular on their tangent space)";
  }
  // g holds the values at x from here to the end unless x moves after the last of them.
  bool gAtX = !snapped;
  for (int step = 0; step < kMaxNewtonSteps && refusal.empty(); ++step) {
    // g holds the converged design's values until the first step moves it
    if (!gAtX) model.constraints(x, g);
    gAtX = true;
    Vector residual(size);
    const Design stationarity = lagrangianWith(first, rows, mu);
    for (int i = 0; i < kDesignVariables; ++i) residual(i) = stationarity[i];
    for (int a = 0; a < k; ++a) residual(kDesignVariables + a) = g[rows[a].constraint];
    if (!residual.allFinite()) {
      refusal = "the Newton steps reached a design where the model gives no numbers";
      break;
    }
    const Vector delta = lu.solve(-residual);
    bool closed = true;
    for (int i = 0; i < kDesignVariables; ++i) {
      if (!(std::fabs(delta(i)) <= kNewtonStepRelTol * std::max(1.0, std::fabs(x[i])))) {
        closed = false;
      }
    }
    // The multipliers take their step even when the design has closed in: the last
    // subproblem's are the converged design's only to about its tolerances.
    for (int a = 0; a < k; ++a) mu(a) += delta(kDesignVariables + a);
    ++summary.newtonSteps;
    if (closed) break;
    for (int i = 0; i < kDesignVariables; ++i) x[i] += delta(i);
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
      if (!rows[a].equality && mu(a) < 0 && mu(a) >= -kDegenerateMultiplier) mu(a) = 0.0;
    }
    summary.multipliers = fullMultipliers(rows, mu, pairOf, m);
    summary.stationarity = stationarityResidual(first, summary.multipliers, m);
    int worst = -1;
    for (int j = 0; j < m; ++j) {
      if (!(g[j] <= kCertifiedViolation) && (worst < 0 || !(g[j] <= g[worst]))) worst = j;
    }
    int negative = -1;
    for (int a = 0; a < k; ++a) {
      if (!rows[a].equality && !(mu(a) >= 0)) negative = a;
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
                " is " + figure("%.3g", mu(negative)) +
                " at the Newton point: that constraint does not bind";
    } else if (!(summary.stationarity <= kCertifiedStationarity)) {
      refusal = "the stationarity residual is " + figure("%.3g", summary.stationarity) +
                " at the Newton point, above " + figure("%g", kCertifiedStationarity);
    }
  }
  summary.polished = refusal.empty();
  if (summary.polished) {
    summary.design = x;
    summary.reason = kCertificate;
  } else {
    summary.reason = refusal;
  }
  return summary;
}

}  // namespace shipopt::detail
