#include "app/command_line.h"

CommandLine parseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h") {
      line.action = CommandLine::Action::kHelp;
      return line;
    }
    if (arg == "--version") {
      line.action = CommandLine::Action::kVersion;
      return line;
    }
    line.action = CommandLine::Action::kBadUsage;
    line.error = "unknown argument '" + arg + "'";
    return line;
  }
  return line;
}

std::string usageText() {
  return "Usage: shipopt [--help] [--version]\n"
         "\n"
         "Optimises the principal dimensions of a ship (length, breadth, depth, block\n"
         "coefficient) by the constrained steepest descent method. Reads ship.txt from the\n"
         "working directory, prints the iteration history, the building cost and the final\n"
         "design, and writes the first Phase-I tableau of each subproblem to output.txt.\n"
         "\n"
         "Exit status: 0 the run finished; 1 bad usage or problem file; 2 the subproblem\n"
         "search gave up; 3 the iteration could not continue.\n";
}

std::string versionText() { return "shipopt 1.0.0\n"; }
