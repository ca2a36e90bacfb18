#ifndef SHIPOPT_APP_COMMAND_LINE_H_
#define SHIPOPT_APP_COMMAND_LINE_H_

#include <string>
#include <vector>

#include "optimizer/optimizer.h"

struct CommandLine {
  enum class Action { kRun, kHelp, kVersion, kBadUsage };

  Action action = Action::kRun;
  std::string error;  // for kBadUsage
  SubproblemMethod method = SubproblemMethod::kBranching;
  std::string historyPath;  // empty: no history
  bool report = false;
  int maxPasses = 0;  // 0: the method's default
};

CommandLine parseCommandLine(const std::vector<std::string>& args);
std::string usageText();
std::string versionText();

#endif  // SHIPOPT_APP_COMMAND_LINE_H_
