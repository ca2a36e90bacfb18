#ifndef SHIPOPT_PLOT_SWEEP_PLOT_H_
#define SHIPOPT_PLOT_SWEEP_PLOT_H_

#include <cstddef>
#include <string>
#include <vector>

#include "plot/plot_target.h"
#include "study/study.h"
#include "study/sweep_case.h"

namespace shipopt::detail {

// The figure a sweep draws, chosen from the study before any case runs: its spread starts when
// it is one case run from many, otherwise the optimum against the one number that varies from
// case to case, or over the two that vary (a heat map, which needs every pair of their values
// exactly once).
class SweepFigure {
 public:
  enum class Kind { kOneParameter, kTwoParameter, kMultiStart };

  // Why the study cannot be drawn, or empty; a study of shard count > 1 never can. `columns`
  // are sweepInputColumns(study).
  std::string plan(const Study& study, const std::vector<CaseColumn>& columns, int starts,
                   std::size_t shardCount);
  // Keeps what the figure needs of one case; called from the worker threads, once per row.
  void record(const Case& c, const CaseOutcome& outcome);
  PlotOutcome draw(const PlotTarget& target) const;

 private:
  // What a figure keeps of one case: a few numbers, whatever the case's result holds.
  struct Point {
    CaseEnd end = CaseEnd::kFailed;
    double length = 0.0, breadth = 0.0, depth = 0.0, blockCoefficient = 0.0;
    double buildingCost = 0.0;
    double power = 0.0, displacement = 0.0;
    double objective = 0.0;
    StudyDesign start;  // the starting design the case ran from
    std::vector<std::string> binding;  // an optimum's binding constraints (bindingNames)
    std::string currency;              // of the case's ship data
  };

  Kind kind_ = Kind::kOneParameter;
  std::string xName_, yName_;
  std::vector<double> x_, y_;  // each row's value of the varied inputs
  std::vector<double> xValues_, yValues_;  // a heat map's distinct values, increasing
  std::vector<std::size_t> rowAt_;  // a heat map's row at (xValues_[i], yValues_[k]): k·nx + i
  std::vector<Point> points_;  // by row; each written by one thread only
};

}  // namespace shipopt::detail

#endif  // SHIPOPT_PLOT_SWEEP_PLOT_H_
