#ifndef SHIPOPT_SHIPOPT_H_
#define SHIPOPT_SHIPOPT_H_

// shipopt for C++ callers: optimise the principal dimensions of a ship without printing.
//
//   shipopt::ShipDataLoad ship = shipopt::loadShipDataFile("my.toml");  // or ShipData{}
//   shipopt::ProblemRead read = shipopt::readProblemFile("ship.txt");   // or Problem{…}
//   shipopt::OptimizeOptions options;
//   options.method = shipopt::SubproblemMethod::kExact;
//   shipopt::OptimizeResult result = shipopt::optimize(ship.data, read.problem, options);
//
// ShipData         the reference ship, the owner's requirements and the design bounds
// Problem          start, number of constraints used, descent settings
// OptimizeOptions  subproblem method, metric, objective, pass limit, search limits, dump
// OptimizeResult   how the run ended (RunEnd, runEndText, message, converged), passes,
//                  design, objective, cost split, constraint values, multipliers,
//                  evaluations, per-pass history (elastic passes, metric restarts)
// RunObserver      sees each pass, each initial tableau and each warning; may stop the run
//
// A run owns everything it changes: optimize() may be called from many threads at once, each
// with its own ship data.

#include "optimizer/optimizer.h"
#include "optimizer/options.h"
#include "optimizer/problem.h"
#include "optimizer/problem_file.h"
#include "optimizer/run_observer.h"
#include "optimizer/run_result.h"
#include "ship/constraint_table.h"
#include "ship/ship_data.h"
#include "ship/ship_data_file.h"
#include "ship/ship_model.h"

#endif  // SHIPOPT_SHIPOPT_H_
