#ifndef SHIPOPT_DESCENT_RUN_H_
#define SHIPOPT_DESCENT_RUN_H_

#include <string>

#include "descent/options.h"
#include "descent/problem.h"
#include "descent/run_observer.h"
#include "descent/run_result.h"
#include "qp/search_report.h"
#include "ship/ship_data.h"
#include "shipopt/options.h"

namespace shipopt::detail {

// What a run may need beyond a client's request, which only the command line and a sweep's
// cases ask for: where the branching search writes its tableaux, and how far it may search.
struct RunPlumbing {
  std::string dumpPath;  // empty: no tableau dump
  SearchLimits searchLimits;
};

// The descent's options for a client's, filled in one place for every client: the metric and
// gradients the method takes when none are named, and the pass limit (see passLimitFor).
OptimizeOptions optimizeOptionsFor(const Options& options, const RunPlumbing& plumbing = {});

// The one run behind every client: the public optimize, the command line's run and a sweep's
// cases. The caller has validated what it hands in (RunRequest::validate, or the checks of
// the files and columns that made it). The result goes into `result`, where the caller keeps
// it (a run record, a case's outcome); returns the exit status its end gives (exitStatusFor).
int run(const ShipData& ship, const Problem& problem, const OptimizeOptions& options,
        RunObserver* observer, OptimizeResult& result);

}  // namespace shipopt::detail

#endif  // SHIPOPT_DESCENT_RUN_H_
