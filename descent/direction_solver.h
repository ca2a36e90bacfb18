#ifndef SHIPOPT_DESCENT_DIRECTION_SOLVER_H_
#define SHIPOPT_DESCENT_DIRECTION_SOLVER_H_

#include <memory>

#include "descent/options.h"
#include "descent/run_observer.h"
#include "qp/qp_subproblem.h"

namespace shipopt::detail {

// How a pass's direction-finding subproblem is solved, once the descent loop has filled its
// data: the branching search (branching_direction.h) or the exact solution with its elastic
// mode (exact_direction.h), each made by its row of the direction table (direction_table.h).
// One solver serves a whole run and may keep what one pass leaves to the next.
class DirectionSolver {
 public:
  virtual ~DirectionSolver() = default;

  // Solves `subproblem`, writing its direction, multipliers and slacks when the report says
  // it yields one. R = `penalty`; the problem has m constraints.
  virtual SearchReport solve(QpSubproblem& subproblem, double penalty, int m) = 0;
  // Whether the last solve's direction is the elastic subproblem's.
  virtual bool elastic() const { return false; }
  // What a pass's history records of its search: pivots or active-set iterations.
  virtual int work(const SearchReport& report) const = 0;
};

// R ← max(R, Σ u_j) over the problem's m multipliers u.
double liftedPenalty(double penalty, const std::vector<double>& u, int m);

}  // namespace shipopt::detail

#endif  // SHIPOPT_DESCENT_DIRECTION_SOLVER_H_
