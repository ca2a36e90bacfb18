#ifndef SHIPOPT_APP_COMMAND_LINE_H_
#define SHIPOPT_APP_COMMAND_LINE_H_

#include <string>
#include <vector>

#include "app/run_settings.h"
#include "study/sweep_settings.h"

namespace shipopt::detail {

struct CommandLine {
  enum class Action {
    kRun,
    kHelp,
    kVersion,
    kShipTemplate,
    kSweep,
    kSweepHelp,
    kOptimizeHelp,
    kBadUsage
  };

  Action action = Action::kRun;
  std::string error;  // for kBadUsage, without the program prefix
  bool inSweep = false;  // the arguments named the sweep subcommand
  bool inOptimize = false;  // … or the optimize subcommand
  RunSettings settings;
  SweepSettings sweep;  // for kSweep
};

// The arguments after the program name.
CommandLine parseCommandLine(const std::vector<std::string>& args);
// The --help texts, generated from the option declarations.
std::string usageText();
std::string sweepUsageText();
std::string optimizeUsageText();

}  // namespace shipopt::detail

#endif  // SHIPOPT_APP_COMMAND_LINE_H_
