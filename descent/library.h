#ifndef SHIPOPT_DESCENT_LIBRARY_H_
#define SHIPOPT_DESCENT_LIBRARY_H_

// Every record of a run inside the library, for the command line, the tests and the benchmarks;
// callers outside it include "shipopt/shipopt.h".

#include "descent/optimizer.h"
#include "descent/options.h"
#include "descent/problem.h"
#include "descent/problem_file.h"
#include "descent/run_observer.h"
#include "descent/run_result.h"
#include "ship/constraint_table.h"
#include "ship/ship_data.h"
#include "ship/ship_data_file.h"
#include "ship/ship_model.h"

#endif  // SHIPOPT_DESCENT_LIBRARY_H_
