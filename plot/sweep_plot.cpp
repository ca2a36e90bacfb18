/*
 * Picks the kind of figure from a study's inputs, keeps a few numbers of each case as it ends, and
 * hands them to drawFigure as the record that kind needs. plan sizes points_ to one slot per row
 * and sets the kind, axis names and axis values; record fills the slots by row number, in whatever
 * order cases end; draw only reads. So plan must have returned an empty string before the first
 * record, and draw must wait until the last record is done.
 */
#include "plot/sweep_plot.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "descent/run_status.h"
#include "report/designer_report.h"
#include "ship/ship_data_file.h"
#include "study/case_cursor.h"
#include "study/case_table.h"
#include "study/number_text.h"

namespace shipopt::detail {

namespace {

// Fills the quantities of a refused case, where a zero could pass for a real value.
constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// A varied column of the study, with its value in each row.
struct Varied {
  std::string name;
  std::vector<double> values;
};

// Equality is exact: two values that differ in the last digit stay two, and so would take two
// columns or rows of the grid.
std::vector<double> distinctIncreasing(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  return values;
}

// `value` must be in `sorted`, since lower_bound gives the first entry not below it: 120 in {100,
// 120, 140} gives 1, but so would 110.
std::size_t indexOf(const std::vector<double>& sorted, double value) {
  return static_cast<std::size_t>(std::lower_bound(sorted.begin(), sorted.end(), value) -
                                  sorted.begin());
}

// The axis label of a varied column: its name and, where it has one, its unit.
std::string axisLabel(const std::string& column) {
  std::string unit = shipDataUnit(column);
  if (column == "length" || column == "breadth" || column == "depth") unit = "m";
  return unit.empty() ? column : column + " (" + unit + ")";
}

}  // namespace

std::string SweepFigure::plan(const Study& study, const std::vector<CaseColumn>& columns,
                              int starts, std::size_t shardCount) {
  if (shardCount > 1) return "--plot draws a whole study, not one shard of it";
  const std::size_t rows = study.size();
  // A row that is never recorded keeps the default end, kFailed, and so is not taken for an
  // optimum.
  points_.assign(rows, Point{});
  if (starts > 0) {
    // Each start is a row of its own, so one case gives exactly `starts` rows: 24 rows at 8 starts
    // are 3 cases, which are refused.
    if (rows != static_cast<std::size_t>(starts)) {
      return "--plot draws the spread starts of one case; this study has " +
             std::to_string(rows / starts) + " cases";
    }
    kind_ = Kind::kMultiStart;
    return {};
  }

  // Each column's cells as numbers (numeric columns) and whether they differ from the first row.
  std::vector<std::vector<std::optional<double>>> numbers(columns.size());
  std::vector<bool> varies(columns.size(), false);
  std::vector<std::string> first;
  std::size_t row = 0;
  Case c;
  for (CaseCursor cursor(study, Shard{}); cursor.next(row, c);) {
    if (row == 0) first = c.inputs;
    for (std::size_t k = 0; k < columns.size() && k < c.inputs.size(); ++k) {
      if (isNumericColumn(columns[k].kind)) {
        numbers[k].push_back(parseFiniteNumber(c.inputs[k]));
        // Cells are compared as optionals: an empty one differs from a number, while two empty
        // ones are equal.
        if (numbers[k].back() != numbers[k].front()) varies[k] = true;
      } else if (trimBlanks(c.inputs[k]) != trimBlanks(first[k])) {
        varies[k] = true;
      }
    }
  }
  // What varies is judged as a whole before any one cell: a column left empty in some rows also
  // varies, and blaming its empty cell would hide that too many columns vary.
  std::vector<std::size_t> numeric;
  for (std::size_t k = 0; k < columns.size(); ++k) {
    if (varies[k] && isNumericColumn(columns[k].kind)) numeric.push_back(k);
  }
  if (numeric.size() > 2) {
    std::string names;
    for (std::size_t k : numeric) names += (names.empty() ? "" : ", ") + columns[k].name;
    return "--plot draws one or two varied numbers, and " + std::to_string(numeric.size()) +
           " vary: " + names;
  }
  for (std::size_t k = 0; k < columns.size(); ++k) {
    // Labels may differ from row to row, as they don't affect the figure; other columns without
    // numbers have no axis to go on.
    if (varies[k] && !isNumericColumn(columns[k].kind) && columns[k].kind != CaseColumnKind::kLabel) {
      return "--plot draws studies that vary numbers, and column '" + columns[k].name +
             "' varies";
    }
  }
  std::vector<Varied> varied;
  for (std::size_t k : numeric) {
    Varied column{columns[k].name, {}};
    for (std::size_t row = 0; row < rows; ++row) {
      // An empty cell counted as a variation above, but here each row needs a position on the
      // axis.
      if (!numbers[k][row]) {
        return "--plot: column '" + columns[k].name + "' has no number in row " +
               std::to_string(row);
      }
      column.values.push_back(*numbers[k][row]);
    }
    varied.push_back(std::move(column));
  }
  // A study of a single row ends here too, since its cells are compared only with themselves.
  if (varied.empty()) return "--plot: no number varies from case to case";
  // The order of the columns decides the axes: the first that varies is x, the second y.
  xName_ = varied[0].name;
  x_ = std::move(varied[0].values);
  if (varied.size() == 1) {
    kind_ = Kind::kOneParameter;
    return {};
  }

  kind_ = Kind::kTwoParameter;
  yName_ = varied[1].name;
  y_ = std::move(varied[1].values);
  xValues_ = distinctIncreasing(x_);
  yValues_ = distinctIncreasing(y_);
  const std::size_t nx = xValues_.size();
  const std::size_t ny = yValues_.size();
  constexpr std::size_t kNoRow = std::numeric_limits<std::size_t>::max();
  rowAt_.assign(nx * ny, kNoRow);
  for (std::size_t row = 0; row < rows; ++row) {
    // With x values {100, 120, 140} and y values {6, 8}, a row at (120, 8) goes to cell 1 * 3 + 1
    // = 4.
    std::size_t& cell = rowAt_[indexOf(yValues_, y_[row]) * nx + indexOf(xValues_, x_[row])];
    if (cell != kNoRow) {
      return "--plot: rows " + std::to_string(cell) + " and " + std::to_string(row) +
             " have the same " + xName_ + " and " + yName_;
    }
    cell = row;
  }
  // With duplicates refused above and gaps here, rowAt_ holds each row exactly once, so draw can
  // index points_ with it unchecked.
  if (std::find(rowAt_.begin(), rowAt_.end(), kNoRow) != rowAt_.end()) {
    return "--plot: the cases do not cover every pair of " + xName_ + " and " + yName_;
  }
  return {};
}

// Takes no lock: a call writes only to its own row's slot, and points_ is not resized after plan.
void SweepFigure::record(const Case& c, const CaseOutcome& outcome) {
  Point& point = points_[c.row];
  point.end = outcome.status == 0                 ? CaseEnd::kOptimum
              : outcome.status == kExitInfeasible ? CaseEnd::kImpossible
                                                  : CaseEnd::kFailed;
  // The end set above stands for a refused case too; its binding constraints and currency stay
  // empty, so draw passes over it when it looks for a shared currency.
  if (!outcome.setup.ok) {
    point.length = point.breadth = point.depth = point.blockCoefficient = kNoValue;
    point.buildingCost = point.objective = point.power = point.displacement = kNoValue;
    point.start = {kNoValue, kNoValue, kNoValue, kNoValue};
    return;
  }
  const Design& start = outcome.setup.problem.design;
  point.start = {start[0], start[1], start[2], start[3]};
  const OptimizeResult& r = outcome.result;
  point.length = r.design[0];
  point.breadth = r.design[1];
  point.depth = r.design[2];
  point.blockCoefficient = r.design[3];
  point.buildingCost = r.cost.building();
  point.objective = r.objective;
  point.power = r.derived.power;
  point.displacement = r.derived.displacement;
  // A design that a failed case stopped at is no optimum, so its constraints are not named.
  if (point.end == CaseEnd::kOptimum) point.binding = bindingNames(r, outcome.setup.ship);
  point.currency = outcome.setup.ship.economics.currency;
}

PlotOutcome SweepFigure::draw(const PlotTarget& target) const {
  // The cost axis names the cases' currency when they share one.
  std::string currency;
  for (const Point& p : points_) {
    if (p.currency.empty() || p.currency == currency) continue;
    if (!currency.empty()) {
      currency.clear();
      // Going on would let a later case set the name again: EUR, USD, USD would end as USD instead
      // of none.
      break;
    }
    currency = p.currency;
  }
  switch (kind_) {
    case Kind::kMultiStart: {
      MultiStartStudy study;
      for (const Point& p : points_) {
        study.starts.push_back(
            {p.end, p.objective, p.start, {p.length, p.breadth, p.depth, p.blockCoefficient}});
      }
      return drawFigure(target, study);
    }
    case Kind::kTwoParameter: {
      TwoParameterStudy study{axisLabel(xName_), axisLabel(yName_), xValues_, yValues_, {},
                              currency};
      // Follows the grid, x fastest, rather than the order of the rows, because TwoParameterStudy
      // finds a case by its place in the list.
      for (std::size_t row : rowAt_) {
        const Point& p = points_[row];
        study.cases.push_back({p.end, p.buildingCost, p.length, p.binding});
      }
      return drawFigure(target, study);
    }
    case Kind::kOneParameter:
      break;
  }
  OneParameterStudy study{axisLabel(xName_), {}, currency};
  // x_ and points_ share the row as index, so each parameter meets its own result; the cases stay
  // unsorted, which OneParameterStudy allows.
  for (std::size_t row = 0; row < points_.size(); ++row) {
    const Point& p = points_[row];
    study.cases.push_back(
        {x_[row], p.end, p.length, p.breadth, p.depth, p.blockCoefficient, p.buildingCost,
         p.power, p.displacement, p.binding});
  }
  return drawFigure(target, study);
}

}  // namespace shipopt::detail
