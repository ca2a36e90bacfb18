#ifndef SHIPOPT_REPORT_RUN_REPORT_H_
#define SHIPOPT_REPORT_RUN_REPORT_H_

#include <ostream>
#include <string>

#include "descent/library.h"

namespace shipopt::detail {

// The summary that --report adds after the normal output: how the run ended, the ship data
// in use (`shipName`: its file, or "built-in"), passes, evaluations, design, objective, cost
// split and every constraint of the problem, marked active or violated, with its multiplier;
// the net multipliers of the equality pairs and the stationarity residual. With `serviceYear`
// the derived quantities go on with the design's year in service.
void writeRunReport(const OptimizeResult& result, const ShipData& ship,
                    const std::string& shipName, std::ostream& out, bool serviceYear = false);

}  // namespace shipopt::detail

#endif  // SHIPOPT_REPORT_RUN_REPORT_H_
