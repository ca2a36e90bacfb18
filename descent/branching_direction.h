#ifndef SHIPOPT_DESCENT_BRANCHING_DIRECTION_H_
#define SHIPOPT_DESCENT_BRANCHING_DIRECTION_H_

#include <string>

#include "descent/direction_solver.h"

namespace shipopt::detail {

// The subproblem solved by the branching search through its KKT tableau, within the
// options' limits. Each initial tableau goes to the dump file, when there is one, and to the
// observer; a dump that cannot be written, and a search that ran out of tableaux, are told to
// the observer as warnings (the first only once a run).
class BranchingDirection final : public DirectionSolver {
 public:
  BranchingDirection(const OptimizeOptions& options, RunObserver* observer)
      : limits_(options.searchLimits), dumpPath_(options.dumpPath), observer_(observer) {}

  SearchReport solve(QpSubproblem& subproblem, double penalty, int m) override;
  int work(const SearchReport& report) const override { return report.matrixCount; }

 private:
  void warn(const std::string& text) const;

  SearchLimits limits_;
  std::string dumpPath_;
  RunObserver* observer_;
  bool dumpWarned_ = false;
};

}  // namespace shipopt::detail

#endif  // SHIPOPT_DESCENT_BRANCHING_DIRECTION_H_
