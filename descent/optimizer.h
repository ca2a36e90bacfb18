#ifndef SHIPOPT_DESCENT_OPTIMIZER_H_
#define SHIPOPT_DESCENT_OPTIMIZER_H_

#include "descent/options.h"
#include "descent/problem.h"
#include "descent/run_observer.h"
#include "descent/run_result.h"
#include "ship/ship_data.h"

namespace shipopt::detail {

// One optimisation of `problem` on the ship that `data` describes; prints nothing. Any number
// may run at once on different threads. Options that name no strategy of a table, or a metric
// or gradients that the method cannot serve (the bfgs metric or exact gradients with the
// branching method), are refused (RunEnd::kSubproblemFailed) before any evaluation.
OptimizeResult optimize(const ShipData& data, const Problem& problem,
                        const OptimizeOptions& options = OptimizeOptions{},
                        RunObserver* observer = nullptr);

}  // namespace shipopt::detail

#endif  // SHIPOPT_DESCENT_OPTIMIZER_H_
