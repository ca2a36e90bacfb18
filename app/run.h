#ifndef SHIPOPT_APP_RUN_H_
#define SHIPOPT_APP_RUN_H_

#include <ostream>
#include <string>
#include <vector>

#include "optimizer/optimizer.h"
#include "qp/qp_subproblem.h"

// Exit statuses of the program.
constexpr int kExitFinished = 0;
constexpr int kExitBadInput = 1;
constexpr int kExitGaveUp = 2;
constexpr int kExitCannotContinue = 3;

struct RunSettings {
  std::string problemFile = "ship.txt";
  std::string dumpPath = "output.txt";
  SearchLimits limits;
  SubproblemMethod method = SubproblemMethod::kBranching;
  std::string historyPath;  // empty: no history file
  bool report = false;      // print the run report after the normal output
};

// One whole run: read the problem, iterate, print. Returns the exit status; messages for
// standard error go to `err`, each prefixed "shipopt: ".
int runShipopt(const RunSettings& settings, std::ostream& out, std::ostream& err);

// The command line's entry: parses the arguments, then runs.
int shipoptMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

#endif  // SHIPOPT_APP_RUN_H_
