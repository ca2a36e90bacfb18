#include "plot/run_plot.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "format/readable_number.h"
#include "report/outcome_text.h"

namespace shipopt::detail {

namespace {

constexpr double kMillion = 1e6;  // the building cost's axis is in millions

// Share of the window's span added on each side, so that a bound's line lies clear of the
// frame.
constexpr double kWindowMargin = 0.06;
// Half-width given to a window whose bounds and designs are one value (a fixed length), as a
// share of that value, or absolute when the value is 0.
constexpr double kFlatWindowShare = 0.02;
constexpr double kFlatWindowZero = 0.01;
// Samples along each axis: marching squares on 80 cells draw the curved boundaries smoothly
// at any picture size, and 81² model evaluations take well under a millisecond.
constexpr int kGridPoints = 81;

constexpr int kLengthIndex = 0, kBreadthIndex = 1, kDepthIndex = 2, kBlockIndex = 3;

Span windowOf(const Bound& bound, const OptimizeResult& result, const Design& start, int index) {
  double low = bound.lower, high = bound.upper;
  auto include = [&](double value) {
    if (!std::isfinite(value)) return;
    low = std::min(low, value);
    high = std::max(high, value);
  };
  include(start[index]);
  for (const PassRecord& pass : result.history) include(pass.design[index]);
  include(result.design[index]);
  double margin = kWindowMargin * (high - low);
  if (!(margin > 0.0)) {
    const double middle = low / 2 + high / 2;
    margin = middle == 0.0 ? kFlatWindowZero : kFlatWindowShare * std::fabs(middle);
  }
  return {low - margin, high + margin};
}

DesignPoint projected(const Design& x) { return {x[kLengthIndex], x[kBlockIndex]}; }

}  // namespace

Span lengthWindow(const ShipData& data, const OptimizeResult& result, const Design& start) {
  return windowOf(data.bounds.length, result, start, kLengthIndex);
}

Span blockCoefficientWindow(const ShipData& data, const OptimizeResult& result,
                            const Design& start) {
  return windowOf(data.bounds.blockCoefficient, result, start, kBlockIndex);
}

DesignSpaceGrid designSpaceGrid(const ObjectiveFunction& objective, int constraintCount,
                                const Design& held, Span lengths, Span blockCoefficients,
                                int points) {
  const ShipModel& model = *objective.model;
  DesignSpaceGrid grid;
  grid.breadth = held[kBreadthIndex];
  grid.depth = held[kDepthIndex];
  for (int i = 0; i < points; ++i) {
    const double share = static_cast<double>(i) / (points - 1);
    grid.lengths.push_back(lengths.low + (lengths.high - lengths.low) * share);
    grid.blockCoefficients.push_back(blockCoefficients.low +
                                     (blockCoefficients.high - blockCoefficients.low) * share);
  }
  // Each pair of inequalities that states an equality is one curve, drawn from its first: the
  // two infeasible sides of the pair together would shade the whole plane.
  std::vector<int> drawn;  // the constraint index behind each of grid.constraints
  const std::vector<EqualityPair> pairs = equalityPairs(model.data, constraintCount);
  for (int j = 0; j < constraintCount; ++j) {
    const auto pair = std::find_if(pairs.begin(), pairs.end(), [&](const EqualityPair& p) {
      return p.first == j || p.second == j;
    });
    if (pair != pairs.end() && pair->second == j) continue;
    drawn.push_back(j);
    if (pair != pairs.end()) {
      grid.constraints.push_back({pair->name, {}, true});
    } else {
      grid.constraints.push_back({constraintName(model.data, j), {}});
    }
  }
  ConstraintValues g{};
  for (double blockCoefficient : grid.blockCoefficients) {
    for (double length : grid.lengths) {
      const Design x{length, grid.breadth, grid.depth, blockCoefficient};
      grid.objective.push_back(objective(x));
      model.constraints(x, g);
      for (size_t c = 0; c < drawn.size(); ++c) grid.constraints[c].values.push_back(g[drawn[c]]);
    }
  }
  const auto constant = [](const GridConstraint& c) {
    return std::all_of(c.values.begin(), c.values.end(),
                       [&](double v) { return v == c.values.front(); });
  };
  grid.constraints.erase(std::remove_if(grid.constraints.begin(), grid.constraints.end(), constant),
                         grid.constraints.end());
  return grid;
}

RunFigure runFigureOf(const ShipModel& model, const Problem& problem, Objective objective,
                      const OptimizeResult& result) {
  RunFigure figure;
  for (const PassRecord& pass : result.history) {
    figure.passes.push_back(
        {pass.objective, pass.maxViolation, pass.directionLength, pass.stepSize, pass.penalty});
  }
  const ObjectiveFunction f(model, objective);
  figure.startObjective = f(problem.design);
  ConstraintValues g{};
  model.constraints(problem.design, g);
  figure.startViolation = maxViolation(g, problem.constraintCount);
  figure.initialPenalty = problem.penalty;
  figure.violationTolerance = problem.violationTolerance;
  figure.directionTolerance = problem.directionTolerance;
  figure.grid =
      designSpaceGrid(f, problem.constraintCount, result.design,
                      lengthWindow(model.data, result, problem.design),
                      blockCoefficientWindow(model.data, result, problem.design), kGridPoints);
  figure.start = projected(problem.design);
  figure.path.push_back(figure.start);
  for (const PassRecord& pass : result.history) figure.path.push_back(projected(pass.design));
  figure.final = projected(result.design);
  const std::string& currency = model.data.economics.currency;
  if (objective == Objective::kBuildingCost) {
    // f = C / C_ref: drawn as C itself, in millions, which is what a designer reads.
    const double millions = f.referenceCost / kMillion;
    for (RunPass& pass : figure.passes) pass.objective *= millions;
    figure.startObjective *= millions;
    for (double& value : figure.grid.objective) value *= millions;
    figure.objectiveAxis = "building cost (M " + currency + ")";
  }
  figure.title = outcomeTitle(result, currency);
  if (result.end == RunEnd::kConverged) {
    figure.finalLabel = "L " + threeFigures(result.design[0]) + " m, Cb " +
                        threeFigures(result.design[3]) + ", " +
                        moneyText(result.cost.building(), currency);
  }
  return figure;
}

}  // namespace shipopt::detail
