#ifndef SHIPOPT_APP_PRESENTED_RUN_H_
#define SHIPOPT_APP_PRESENTED_RUN_H_

#include <functional>
#include <ostream>
#include <string>

#include "app/run_settings.h"
#include "descent/library.h"
#include "descent/run_status.h"
#include "plot/run_picture.h"

namespace shipopt::detail {

// How a run ended for its client: the exit status, and where the run could not be set up or
// an output could not be written, the sentence that says why (file names made printable).
struct RunStatus {
  int status = kExitFinished;
  std::string message;  // empty when there is nothing more to say
};

// What a run tells its user while it goes: warnings, and how it ended when it could not go on.
using RunTell = std::function<void(const std::string& message)>;

// One whole run: reads the ship data and the problem, checks that no output would overwrite
// an input or another output, optimises, and writes what `settings` ask for: the classic text
// or the JSON document to `out` (`terminal` says where `out` goes, for --encoding=auto), the
// history file, the run report, and after the run's own output the picture. Nothing is said
// anywhere but through `tell` and the returned status.
RunStatus presentRun(const RunSettings& settings, RunPicture* picture, std::ostream& out,
                     const RunTell& tell, const OutputTerminal& terminal = {});

}  // namespace shipopt::detail

#endif  // SHIPOPT_APP_PRESENTED_RUN_H_
