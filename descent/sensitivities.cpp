#include "descent/sensitivities.h"

#include <Eigen/Dense>

#include <cmath>

#include "descent/constants.h"
#include "descent/objective_function.h"
#include "descent/run_result.h"
#include "ship/ship_data_file.h"
#include "ship/ship_model.h"

namespace shipopt::detail {
namespace {

constexpr int kSlots = kDesignVariables + 1;  // the four design variables, then the figure
constexpr int kFigureSlot = kDesignVariables;

using Model = BasicShipModel<DataDual>;
using DualDesign = Model::DesignOf<DataDual>;

// The values at x with their derivatives in x and in the model's seeded figure.
struct Point {
  DataDual objective;
  DataDual buildingCost;
  std::array<DataDual, kConstraintCount> constraints;
};

DataDual seededValue(double value, bool seeded, int slot) {
  DataDual v(value);
  if (seeded) v.d[slot] = 1.0;
  return v;
}

Point evaluate(const Model& model, Objective objective, const std::string& key, const Design& x) {
  DualDesign seeded;
  for (int i = 0; i < kDesignVariables; ++i) seeded[i] = DataDual::variable(x[i], i);
  Point p;
  p.buildingCost = model.buildingCost(seeded);
  model.constraints(seeded, p.constraints);
  if (objective == Objective::kBuildingCost || objective == Objective::kFreightRate) {
    // The divisor is the value at the reference ship's own dimensions: a figure of the data
    // too.
    const ReferenceShip& ref = model.data.referenceShip;
    const DualDesign reference = {
        seededValue(ref.length, key == "reference_ship.length", kFigureSlot),
        seededValue(ref.breadth, key == "reference_ship.breadth", kFigureSlot),
        seededValue(ref.depth, key == "reference_ship.depth", kFigureSlot),
        seededValue(ref.blockCoefficient, key == "reference_ship.block_coefficient",
                    kFigureSlot)};
    p.objective = objective == Objective::kBuildingCost
                      ? p.buildingCost / model.buildingCost(reference)
                      : model.freightRate(seeded) / model.freightRate(reference);
  } else {
    p.objective = model.objective(seeded);
  }
  return p;
}

// ∇_x L and ∂L/∂p at one point, with the run's multipliers over its m constraints.
std::array<double, kSlots> lagrangianSlots(const Point& p, const std::vector<double>& u, int m) {
  std::array<double, kSlots> slots = p.objective.d;
  for (int j = 0; j < m; ++j) {
    for (int k = 0; k < kSlots; ++k) slots[k] += u[j] * p.constraints[j].d[k];
  }
  return slots;
}

// Whether the active set fails strict complementarity or independence: an active inequality
// with a multiplier within kDegenerateMultiplier of 0, or a constraint outside the set (and
// outside its equality pair) that holds with equality all the same, whose normal the set
// could not take in independently or whose multiplier is 0.
bool degenerateAt(const ShipData& data, const OptimizeResult& result,
                  const std::vector<int>& active) {
  const int m = result.constraintCount;
  std::vector<int> pairOf(kConstraintCount, -1);
  for (const EqualityPair& pair : equalityPairs(data, m)) {
    pairOf[pair.first] = pair.second;
    pairOf[pair.second] = pair.first;
  }
  std::vector<bool> inSet(kConstraintCount, false);
  for (int j : active) {
    inSet[j] = true;
    if (pairOf[j] >= 0) inSet[pairOf[j]] = true;
  }
  bool degenerate = false;
  for (int j = 0; j < m; ++j) {
    const bool equality = pairOf[j] >= 0;
    if (inSet[j] && !equality && !(result.multipliers[j] > kDegenerateMultiplier)) {
      degenerate = true;
    }
    if (!inSet[j] && std::fabs(result.constraints[j]) <= kCertifiedViolation) degenerate = true;
  }
  return degenerate;
}

}  // namespace

Sensitivities sensitivitiesAt(const ShipData& data, Objective objective,
                              const OptimizeResult& result) {
  Sensitivities out;
  const int m = result.constraintCount;
  if (result.end != RunEnd::kConverged) {
    out.why = result.polish && !result.polish->polished
                  ? "the run's design is no certified optimum"
                  : "the run did not converge";
    return out;
  }
  if (static_cast<int>(result.multipliers.size()) < m) {
    out.why = "the run has no multipliers";
    return out;
  }
  const Design& x = result.design;
  const std::vector<double>& u = result.multipliers;

  std::vector<int> active;
  if (result.polish && result.polish->polished) {
    active = result.polish->active;
  } else {
    // The active constraints, each equality pair once: the half that binds, the one with the
    // larger multiplier. The weight balance's halves are one row negated, either will do; a
    // fixed bound's say which of its two figures holds the variable.
    std::vector<bool> skipped(kConstraintCount, false);
    for (const EqualityPair& pair : equalityPairs(data, m)) {
      skipped[u[pair.first] >= u[pair.second] ? pair.second : pair.first] = true;
    }
    for (int j = 0; j < m; ++j) {
      if (!skipped[j] && std::fabs(result.constraints[j]) <= kActiveTolerance) active.push_back(j);
    }
  }
  out.degenerate = degenerateAt(data, result, active);
  const int k = static_cast<int>(active.size());
  const int size = kDesignVariables + k;

  out.serviceYear = showsServiceYear(data, objective);
  for (const std::string& key : shipDataKeys(out.serviceYear)) {
    const Model model(data, key);
    const Point at = evaluate(model, objective, key, x);
    const std::array<double, kSlots> dL = lagrangianSlots(at, u, m);

    // ∇²_xx L and ∂(∇_x L)/∂p by central differences of the exact first derivatives.
    Eigen::MatrixXd kkt = Eigen::MatrixXd::Zero(size, size);
    Eigen::VectorXd rhs = Eigen::VectorXd::Zero(size);
    for (int i = 0; i < kDesignVariables; ++i) {
      const double h = kHessianStep * std::max(1.0, std::fabs(x[i]));
      Design up = x;
      Design down = x;
      up[i] += h;
      down[i] -= h;
      const std::array<double, kSlots> plus =
          lagrangianSlots(evaluate(model, objective, key, up), u, m);
      const std::array<double, kSlots> minus =
          lagrangianSlots(evaluate(model, objective, key, down), u, m);
      for (int r = 0; r < kDesignVariables; ++r) kkt(r, i) = (plus[r] - minus[r]) / (2 * h);
      rhs(i) = -(plus[kFigureSlot] - minus[kFigureSlot]) / (2 * h);  // ∂²L/∂x_i∂p
    }
    const Eigen::MatrixXd hessian = kkt.topLeftCorner(kDesignVariables, kDesignVariables);
    kkt.topLeftCorner(kDesignVariables, kDesignVariables) = (hessian + hessian.transpose()) / 2;
    for (int a = 0; a < k; ++a) {
      const DataDual& g = at.constraints[active[a]];
      for (int i = 0; i < kDesignVariables; ++i) {
        kkt(kDesignVariables + a, i) = g.d[i];
        kkt(i, kDesignVariables + a) = g.d[i];
      }
      rhs(kDesignVariables + a) = -g.d[kFigureSlot];
    }
    const Eigen::FullPivLU<Eigen::MatrixXd> lu(kkt);
    if (!lu.isInvertible()) {
      out.entries.clear();
      out.why = "the active constraints do not fix the design's move";
      return out;
    }
    const Eigen::VectorXd move = lu.solve(rhs);

    Sensitivity s;
    s.key = key;
    s.objective = dL[kFigureSlot];
    s.buildingCost = at.buildingCost.d[kFigureSlot];
    for (int i = 0; i < kDesignVariables; ++i) {
      s.design[i] = move(i);
      s.buildingCost += at.buildingCost.d[i] * move(i);
    }
    if (out.serviceYear) {
      DualDesign seeded;
      for (int i = 0; i < kDesignVariables; ++i) seeded[i] = DataDual::variable(x[i], i);
      const DataDual rate = model.freightRate(seeded);
      s.freightRate = rate.d[kFigureSlot];
      for (int i = 0; i < kDesignVariables; ++i) s.freightRate += rate.d[i] * move(i);
    }
    out.entries.push_back(s);
  }
  return out;
}

}  // namespace shipopt::detail
