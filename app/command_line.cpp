#include "app/command_line.h"

namespace {

bool takeValue(const std::string& arg, const std::string& option, std::string& value) {
  const std::string prefix = option + "=";
  if (arg.compare(0, prefix.size(), prefix) != 0) return false;
  value = arg.substr(prefix.size());
  return true;
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  const auto bad = [&line](const std::string& why) {
    line.action = CommandLine::Action::kBadUsage;
    line.error = why;
    return line;
  };
  for (const std::string& arg : args) {
    std::string value;
    if (arg == "--help" || arg == "-h") {
      line.action = CommandLine::Action::kHelp;
      return line;
    }
    if (arg == "--version") {
      line.action = CommandLine::Action::kVersion;
      return line;
    }
    if (arg == "--report") {
      line.report = true;
    } else if (takeValue(arg, "--qp", value)) {
      if (value == "branching") {
        line.method = SubproblemMethod::kBranching;
      } else if (value == "exact") {
        line.method = SubproblemMethod::kExact;
      } else {
        return bad("--qp takes 'branching' or 'exact', not '" + value + "'");
      }
    } else if (takeValue(arg, "--history", value)) {
      if (value.empty()) return bad("--history needs a file name");
      line.historyPath = value;
    } else {
      return bad("unknown argument '" + arg + "'");
    }
  }
  return line;
}

std::string usageText() {
  return "Usage: shipopt [--qp=branching|exact] [--history=FILE] [--report]\n"
         "       shipopt --help | --version\n"
         "\n"
         "Optimises the principal dimensions of a ship (length, breadth, depth, block\n"
         "coefficient) by the constrained steepest descent method. Reads ship.txt from the\n"
         "working directory, prints the iteration history, the building cost and the final\n"
         "design, and writes the first Phase-I tableau of each subproblem to output.txt.\n"
         "\n"
         "Options:\n"
         "  --qp=branching   solve each direction-finding subproblem by the branching\n"
         "                   Phase-I simplex search (the default)\n"
         "  --qp=exact       solve it exactly by a dual active-set method; no output.txt\n"
         "  --history=FILE   write one CSV row per pass to FILE\n"
         "  --report         after the run, print how it ended, the cost split and the\n"
         "                   constraint values\n"
         "  --help           print this text\n"
         "  --version        print the version\n"
         "\n"
         "Examples, in a folder holding ship.txt:\n"
         "  shipopt                        the classic run\n"
         "  shipopt --qp=exact             exact subproblems\n"
         "  shipopt --history=passes.csv   the same run, with a CSV row per pass\n"
         "  shipopt --qp=exact --report    an exact run followed by the run report\n"
         "\n"
         "Exit status: 0 the run finished; 1 bad usage or problem file; 2 the subproblem\n"
         "search gave up; 3 the iteration could not continue.\n";
}

std::string versionText() { return "shipopt 1.1.0\n"; }
