#ifndef SHIPOPT_OPTIMIZER_LIBRARY_H_
#define SHIPOPT_OPTIMIZER_LIBRARY_H_

// Every record of a run inside the library, for the command line, the tests and the benchmarks;
// callers outside it include "shipopt/shipopt.h".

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

#endif  // SHIPOPT_OPTIMIZER_LIBRARY_H_
