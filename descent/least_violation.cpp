#include "descent/least_violation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "descent/constants.h"

namespace shipopt::detail {

namespace {

constexpr int kRequirements = kFirstBoundConstraint;  // g_0..g_5
constexpr int kStepSize = kDesignVariables + 1;       // d in scaled units, then τ
constexpr int kTau = kDesignVariables;
// The subproblem's rows: the requirements, a lower and an upper bound per variable, t + τ ≥ 0.
constexpr int kRows = kRequirements + 2 * kDesignVariables + 1;
constexpr int kTauFloorRow = kRows - 1;

// A design with its requirements' values and their gradients in the scaled variables
// z_i = x_i / s_i.
struct Point {
  Design x{};
  std::array<double, kRequirements> g{};
  std::array<Design, kRequirements> gradient{};  // gradient[j][i] = ∂g_j/∂z_i
  double violation = 0.0;
  bool finite = false;
};

Point pointAt(const ShipModel& model, const Design& x, const Design& scale) {
  ShipModel::DesignOf<DesignDual> seeded;
  for (int i = 0; i < kDesignVariables; ++i) seeded[i] = DesignDual::variable(x[i], i);
  std::array<DesignDual, kConstraintCount> g;
  model.constraints(seeded, g);
  Point p;
  p.x = x;
  p.finite = true;
  for (int j = 0; j < kRequirements; ++j) {
    p.g[j] = g[j].value;
    p.finite = p.finite && std::isfinite(p.g[j]);
    for (int i = 0; i < kDesignVariables; ++i) {
      p.gradient[j][i] = g[j].d[i] * scale[i];
      p.finite = p.finite && std::isfinite(p.gradient[j][i]);
    }
  }
  ConstraintValues all{};
  std::copy(p.g.begin(), p.g.end(), all.begin());
  p.violation = requirementViolation(all);
  return p;
}

Design withinBounds(const ShipModel& model, const Design& x) {
  Design inside{};
  for (int i = 0; i < kDesignVariables; ++i) {
    inside[i] = std::min(std::max(x[i], model.boundValues[2 * i]), model.boundValues[2 * i + 1]);
  }
  return inside;
}

// Powell's damped BFGS update of B from the step s and the change y of ∇(Σ λ_j g_j).
void updateMetric(std::vector<std::vector<double>>& b, const Design& s, const Design& y) {
  Design bs{};
  double sBs = 0.0;
  double sy = 0.0;
  for (int i = 0; i < kDesignVariables; ++i) {
    for (int k = 0; k < kDesignVariables; ++k) bs[i] += b[i][k] * s[k];
    sBs += s[i] * bs[i];
    sy += s[i] * y[i];
  }
  if (!(sBs > 0)) return;
  const double theta =
      sy >= kDampingThreshold * sBs ? 1.0 : kDampingComplement * sBs / (sBs - sy);
  Design r{};
  double sr = 0.0;
  for (int i = 0; i < kDesignVariables; ++i) {
    r[i] = theta * y[i] + (1 - theta) * bs[i];
    sr += s[i] * r[i];
  }
  if (!(sr > 0)) return;
  for (int i = 0; i < kDesignVariables; ++i) {
    for (int k = 0; k < kDesignVariables; ++k) {
      b[i][k] += r[i] * r[k] / sr - bs[i] * bs[k] / sBs;
    }
  }
}

}  // namespace

double requirementViolation(const ConstraintValues& g) {
  double largest = 0.0;
  for (int j = 0; j < kRequirements; ++j) largest = std::max(largest, g[j]);
  return largest;
}

LeastViolationSolver::LeastViolationSolver()
    : hessian_(kStepSize, std::vector<double>(kStepSize, 0.0)),
      metric_(kDesignVariables, std::vector<double>(kDesignVariables, 0.0)),
      linear_(kStepSize, 0.0),
      normals_(kStepSize, std::vector<double>(kRows, 0.0)),
      rhs_(kRows, 0.0) {
  linear_[kTau] = 1.0;
}

LeastViolation leastViolationFrom(const ShipModel& model, const Design& start, double enough) {
  return LeastViolationSolver().from(model, start, enough);
}

LeastViolation LeastViolationSolver::from(const ShipModel& model, const Design& start,
                                          double enough) {
  Design scale{};
  for (int i = 0; i < kDesignVariables; ++i) scale[i] = model.boundValues[2 * i + 1];
  Point p = pointAt(model, withinBounds(model, start), scale);
  std::vector<std::vector<double>>& hessian = hessian_;
  std::vector<std::vector<double>>& metric = metric_;
  for (int i = 0; i < kDesignVariables; ++i) {
    for (int k = 0; k < kDesignVariables; ++k) metric[i][k] = i == k ? 1.0 : 0.0;
  }
  const std::vector<double>& linear = linear_;
  std::vector<std::vector<double>>& normals = normals_;
  std::vector<double>& rhs = rhs_;
  std::vector<double>& step = step_;
  std::vector<double>& u = u_;
  DualActiveSet& qp = qp_;
  ConstraintValues multipliers{};

  LeastViolation result;
  bool settled = false;
  int passes = 0;
  while (p.finite && passes < kLeastViolationPasses && !(p.violation <= enough)) {
    // min τ + ½ μτ² + ½ dᵀBd  s.t.  ∇g_j·d − τ ≤ t − g_j,  bounds on x + s∘d,  −τ ≤ t
    const double t = p.violation;
    for (int i = 0; i < kDesignVariables; ++i) {
      for (int k = 0; k < kDesignVariables; ++k) hessian[i][k] = metric[i][k];
    }
    hessian[kTau][kTau] = kViolationStepWeight;
    for (auto& row : normals) std::fill(row.begin(), row.end(), 0.0);
    for (int j = 0; j < kRequirements; ++j) {
      for (int i = 0; i < kDesignVariables; ++i) normals[i][j] = p.gradient[j][i];
      normals[kTau][j] = -1.0;
      rhs[j] = t - p.g[j];
    }
    for (int i = 0; i < kDesignVariables; ++i) {
      const int lower = kRequirements + 2 * i;
      normals[i][lower] = -1.0;
      rhs[lower] = (p.x[i] - model.boundValues[2 * i]) / scale[i];
      normals[i][lower + 1] = 1.0;
      rhs[lower + 1] = (model.boundValues[2 * i + 1] - p.x[i]) / scale[i];
    }
    normals[kTau][kTauFloorRow] = -1.0;
    rhs[kTauFloorRow] = t;
    qp.reset(hessian, linear, normals, rhs);
    if (qp.solve() != DualActiveSet::Status::kOptimal) break;
    qp.direction(step);
    qp.multipliers(u);
    for (int j = 0; j < kRequirements; ++j) multipliers[j] = u[j];
    for (int i = 0; i < kDesignVariables; ++i) {
      const int lower = kRequirements + 2 * i;
      multipliers[kFirstBoundConstraint + 2 * i] = u[lower] / scale[i];
      multipliers[kFirstBoundConstraint + 2 * i + 1] = u[lower + 1] / scale[i];
    }
    const double predicted = -step[kTau];
    // nothing left that the linearisation can find
    if (!(predicted > kLeastViolationTolerance)) {
      settled = true;
      break;
    }
    double alpha = 1.0;
    Point trial;
    bool accepted = false;
    for (int halving = 0; halving <= kViolationStepHalvings && !accepted; ++halving) {
      Design x{};
      for (int i = 0; i < kDesignVariables; ++i) x[i] = p.x[i] + alpha * scale[i] * step[i];
      trial = pointAt(model, withinBounds(model, x), scale);
      // Armijo's test on the largest violation
      accepted = trial.finite &&
                 trial.violation <= t - kViolationDescentFraction * alpha * predicted;
      if (!accepted) alpha /= 2;
    }
    if (!accepted) {
      // A step refused at every length leaves only the round-off of the values to gain, when
      // what the subproblem predicts is below the answer's own precision.
      settled = predicted <= kLeastViolationPrecision;
      break;
    }
    Design s{};
    Design y{};
    for (int i = 0; i < kDesignVariables; ++i) {
      s[i] = (trial.x[i] - p.x[i]) / scale[i];
      for (int j = 0; j < kRequirements; ++j) {
        y[i] += u[j] * (trial.gradient[j][i] - p.gradient[j][i]);
      }
    }
    updateMetric(metric, s, y);
    p = trial;
    ++passes;
  }
  settled = settled || (p.finite && p.violation <= enough);
  result.solved = settled;
  result.design = p.x;
  result.passes = passes;
  result.multipliers = multipliers;
  model.constraints(p.x, result.constraints);
  result.violation = requirementViolation(result.constraints);
  return result;
}

LeastViolation leastViolationOf(const ShipModel& model, const Design& hint, double enough) {
  Design centre{};
  for (int i = 0; i < kDesignVariables; ++i) {
    centre[i] = (model.boundValues[2 * i] + model.boundValues[2 * i + 1]) / 2;
  }
  // The centre and the hint first: where the two come to the same violation, the corners'
  // starts come to it too (on some 22 000 impossible ships of random requirements, bounds and
  // laws, from three hints, none of the eighteen starts found less), and a verdict costs two
  // solves instead of eighteen; the corners are for a ship on which they differ or one fails.
  std::vector<Design> starts{centre, hint};
  constexpr int kCorners = 1 << kDesignVariables;
  for (int corner = 0; corner < kCorners; ++corner) {
    Design x{};
    for (int i = 0; i < kDesignVariables; ++i) {
      const double end = model.boundValues[2 * i + ((corner >> i) & 1)];
      x[i] = centre[i] + kCornerStartFraction * (end - centre[i]);
    }
    starts.push_back(x);
  }
  LeastViolationSolver solver;
  LeastViolation best;
  LeastViolation first;
  for (std::size_t k = 0; k < starts.size(); ++k) {
    LeastViolation found = solver.from(model, starts[k], enough);
    if (k == 0) first = found;
    // the first start that does best keeps it, so that the hint wins only by a real margin
    if (found.solved && (!best.solved || found.violation < best.violation)) best = found;
    if (best.solved && best.violation <= enough) break;
    if (k == 1 && first.solved && found.solved &&
        std::fabs(found.violation - first.violation) <= kLeastViolationPrecision) {
      break;
    }
  }
  return best;
}

}  // namespace shipopt::detail
