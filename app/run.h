#ifndef SHIPOPT_APP_RUN_H_
#define SHIPOPT_APP_RUN_H_

#include <ostream>
#include <string>
#include <vector>

#include "app/run_settings.h"
#include "descent/run_status.h"

namespace shipopt::detail {

// One whole run (see presentRun) with its picture. Returns the exit status; messages for
// standard error go to `err`, each prefixed "shipopt: ".
// `terminal` says where `out` goes, for --encoding=auto; by default no terminal.
int runShipopt(const RunSettings& settings, std::ostream& out, std::ostream& err,
               const OutputTerminal& terminal = {});

// The command line's entry: parses the arguments, then runs.
int shipoptMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                const OutputTerminal& terminal = {});

}  // namespace shipopt::detail

#endif  // SHIPOPT_APP_RUN_H_
