#ifndef SHIPOPT_DESCENT_RUN_STATUS_H_
#define SHIPOPT_DESCENT_RUN_STATUS_H_

#include "descent/options.h"
#include "descent/run_result.h"

namespace shipopt::detail {

// Exit statuses of the program, which a run's JSON document repeats as its "status".
constexpr int kExitFinished = 0;
constexpr int kExitBadInput = 1;
constexpr int kExitGaveUp = 2;
constexpr int kExitCannotContinue = 3;
constexpr int kExitOutputFailed = 4;
constexpr int kExitInfeasible = 5;  // no design meets the requirements within the bounds

// Exact mode is this program's own and must end: an unconverged run stops after this many
// passes unless --max-passes says otherwise. Branching mode keeps the classic behaviour.
constexpr int kExactModeDefaultPasses = 10000;

// The pass limit of a run: the one asked for (above 0), else the method's own (0, none, for
// branching).
constexpr int passLimitFor(SubproblemMethod method, int asked) {
  return asked > 0 ? asked : method == SubproblemMethod::kExact ? kExactModeDefaultPasses : 0;
}

// The exit status of a run that ended so (before any failed output). A design that stopped
// moving is the classic method's own end in branching mode; in exact mode, where the
// convergence test is the only sound end, it is one that cannot continue.
int exitStatusFor(RunEnd end, SubproblemMethod method);

}  // namespace shipopt::detail

#endif  // SHIPOPT_DESCENT_RUN_STATUS_H_
