#ifndef SHIPOPT_APP_COMMAND_LINE_H_
#define SHIPOPT_APP_COMMAND_LINE_H_

#include <string>
#include <vector>

#include "app/run_settings.h"

namespace shipopt {

struct CommandLine {
  enum class Action { kRun, kHelp, kVersion, kShipTemplate, kBadUsage };

  Action action = Action::kRun;
  std::string error;  // for kBadUsage, without the program prefix
  RunSettings settings;
};

// The arguments after the program name.
CommandLine parseCommandLine(const std::vector<std::string>& args);
// The --help text, generated from the option declarations.
std::string usageText();

}  // namespace shipopt

#endif  // SHIPOPT_APP_COMMAND_LINE_H_
