#ifndef SHIPOPT_APP_SWEEP_H_
#define SHIPOPT_APP_SWEEP_H_

#include <ostream>

#include "app/sweep_settings.h"

namespace shipopt {

// One sweep: reads the study and the defaults, runs every case of the shard and writes one
// row per case in row order. Returns 0 once every case has its row (whatever the cases' own
// ends), 1 for bad usage or input, when nothing is written, and 4 when an output fails.
// Messages go to `err`, each prefixed "shipopt: ".
int runSweep(const SweepSettings& settings, std::ostream& out, std::ostream& err);

}  // namespace shipopt

#endif  // SHIPOPT_APP_SWEEP_H_
