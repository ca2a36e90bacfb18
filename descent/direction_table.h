#ifndef SHIPOPT_DESCENT_DIRECTION_TABLE_H_
#define SHIPOPT_DESCENT_DIRECTION_TABLE_H_

#include <memory>
#include <string_view>

#include "descent/direction_solver.h"
#include "descent/options.h"
#include "descent/run_observer.h"
#include "ship/ship_data_keys.h"
#include "shipopt/options.h"

namespace shipopt::detail {

// A way of solving the direction-finding subproblem: its value and its word, what it makes of
// the run, and how a run makes its solver.
struct DirectionRow {
  SubproblemMethod method;
  const char* name;
  // Exact mode: the bounds are bounds on the step and every trial is clipped into them, a
  // converged design is polished to a certified optimum, and the feasibility problem gives an
  // impossible ship's verdict.
  bool certifies;
  // The run's solver, within the options' limits; the observer sees what it shows.
  std::unique_ptr<DirectionSolver> (*make)(const OptimizeOptions& options,
                                           RunObserver* observer);
};

// Every method, in the order its words are listed.
KeyList<DirectionRow> directionRows();
// The row of `method` or of the word `name`; nullptr when the table has none.
const DirectionRow* findDirection(SubproblemMethod method);
const DirectionRow* findDirection(std::string_view name);

}  // namespace shipopt::detail

#endif  // SHIPOPT_DESCENT_DIRECTION_TABLE_H_
