#include "descent/polish.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "descent/constants.h"
#include "descent/gradients.h"

namespace shipopt::detail {
namespace {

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

std::vector<ActiveRow> activeRows(const ShipData& data, int m, const std::vector<int>& active) {
  std::vector<int> pairOf(kConstraintCount, -1);  // the other half of an equality pair
  for (const EqualityPair& pair : equalityPairs(data, m)) {
    pairOf[pair.first] = pair.second;
    pairOf[pair.second] = pair.first;
  }
  std::vector<ActiveRow> rows;
  for (int j = 0; j < m; ++j) {
    const int other = pairOf[j];
    if (other < 0) {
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
std::vector<double> fullMultipliers(const std::vector<ActiveRow>& rows, const Eigen::VectorXd& mu,
                                    const std::vector<int>& pairOf, int m) {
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
                      const Eigen::VectorXd& mu) {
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
  model.constraints(start.x, g);
  summary.violationBefore = maxViolation(g, m);

  std::vector<int> pairOf(kConstraintCount, -1);
  for (const EqualityPair& pair : equalityPairs(data, m)) {
    pairOf[pair.first] = pair.second;
    pairOf[pair.second] = pair.first;
  }
  const std::vector<ActiveRow> rows = activeRows(data, m, *start.active);
  const int k = static_cast<int>(rows.size());
  const int size = kDesignVariables + k;
  for (const ActiveRow& row : rows) summary.active.push_back(row.constraint);
  std::sort(summary.active.begin(), summary.active.end());

  Design x = start.x;
  Eigen::VectorXd mu(k);
  for (int a = 0; a < k; ++a) {
    const int j = rows[a].constraint;
    const double u = (*start.u)[j];
    mu(a) = rows[a].equality ? u - (*start.u)[pairOf[j]] : u;
  }

  // One exit, after the loop: `refusal` empty while the steps may go on.
  std::string refusal;
  for (int step = 0; step < kMaxNewtonSteps && refusal.empty(); ++step) {
    const Gradients first = exactGradients(f, x);
    ++summary.gradientPoints;
    model.constraints(x, g);
    Eigen::VectorXd residual(size);
    const Design stationarity = lagrangianWith(first, rows, mu);
    for (int i = 0; i < kDesignVariables; ++i) residual(i) = stationarity[i];
    for (int a = 0; a < k; ++a) residual(kDesignVariables + a) = g[rows[a].constraint];
    if (!residual.allFinite()) {
      refusal = "the Newton steps reached a design where the model gives no numbers";
      break;
    }
    Eigen::MatrixXd kkt = Eigen::MatrixXd::Zero(size, size);
    centralColumns(
        x, [&](const Design& at) { return lagrangianWith(exactGradients(f, at), rows, mu); },
        [&](int i, const Design& plus, const Design& minus, double span) {
          for (int r = 0; r < kDesignVariables; ++r) kkt(r, i) = (plus[r] - minus[r]) / span;
        });
    summary.gradientPoints += 2 * kDesignVariables;
    const Eigen::MatrixXd hessian = kkt.topLeftCorner(kDesignVariables, kDesignVariables);
    kkt.topLeftCorner(kDesignVariables, kDesignVariables) = (hessian + hessian.transpose()) / 2;
    for (int a = 0; a < k; ++a) {
      for (int i = 0; i < kDesignVariables; ++i) {
        const double normal = first.constraints[rows[a].constraint][i];
        kkt(kDesignVariables + a, i) = normal;
        kkt(i, kDesignVariables + a) = normal;
      }
    }
    const Eigen::FullPivLU<Eigen::MatrixXd> lu(kkt);
    if (!kkt.allFinite() || !lu.isInvertible()) {
      refusal = "the active constraints do not fix a point (their normals are dependent, or "
                "the curvature is singular on their tangent space)";
      break;
    }
    const Eigen::VectorXd delta = lu.solve(-residual);
    bool closed = true;
    for (int i = 0; i < kDesignVariables; ++i) {
      x[i] += delta(i);
      if (!(std::fabs(delta(i)) <= kNewtonStepRelTol * std::max(1.0, std::fabs(x[i])))) {
        closed = false;
      }
    }
    for (int a = 0; a < k; ++a) mu(a) += delta(kDesignVariables + a);
    ++summary.newtonSteps;
    if (closed) break;
  }

  if (refusal.empty()) {
    x = box.clipped(x);
    model.constraints(x, g);
    summary.violationAfter = reportedViolation(g, m);
    // A multiplier that is 0 but for round-off is 0: what is reported is what is certified.
    for (int a = 0; a < k; ++a) {
      if (!rows[a].equality && mu(a) < 0 && mu(a) >= -kDegenerateMultiplier) mu(a) = 0.0;
    }
    summary.multipliers = fullMultipliers(rows, mu, pairOf, m);
    const Gradients first = exactGradients(f, x);
    ++summary.gradientPoints;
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
    summary.reason = "every constraint within " + figure("%g", kCertifiedViolation) +
                     ", stationarity residual " + figure("%.3g", summary.stationarity) +
                     ", every active inequality's multiplier non-negative";
  } else {
    summary.reason = refusal;
  }
  return summary;
}

}  // namespace shipopt::detail
