/*
 * Joins a client's request to the optimizer: one function builds the descent's options, the other
 * runs the descent and turns its end into an exit status.
 */
#include "descent/run.h"

#include "descent/optimizer.h"
#include "descent/run_status.h"

namespace shipopt::detail {

OptimizeOptions optimizeOptionsFor(const Options& options, const RunPlumbing& plumbing) {
  OptimizeOptions run;
  run.method = options.method;
  run.metric = options.metricInUse();
  run.objective = options.objective;
  run.gradients = options.gradientsInUse();
  run.sensitivities = options.sensitivities;
  run.maxPasses = passLimitFor(options.method, options.maxPasses);
  run.searchLimits = plumbing.searchLimits;
  run.dumpPath = plumbing.dumpPath;
  return run;
}

int run(const ShipData& ship, const Problem& problem, const OptimizeOptions& options,
        RunObserver* observer, OptimizeResult& result) {
  // Replaces whatever the caller's result held, and has to precede the status, which is read from
  // it.
  result = optimize(ship, problem, options, observer);
  return exitStatusFor(result.end, options.method);
}

}  // namespace shipopt::detail
