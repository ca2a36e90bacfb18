#include "app/command_line.h"

#include <limits>

namespace {

bool takeValue(const std::string& arg, const std::string& option, std::string& value) {
  const std::string prefix = option + "=";
  if (arg.compare(0, prefix.size(), prefix) != 0) return false;
  value = arg.substr(prefix.size());
  return true;
}

// A count written in decimal digits alone, from 1 to the largest int; 0 when it is not one.
int positiveCount(const std::string& text) {
  if (text.empty() || text.size() > 10) return 0;
  long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value <= std::numeric_limits<int>::max() ? static_cast<int>(value) : 0;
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
    } else if (takeValue(arg, "--max-passes", value)) {
      line.maxPasses = positiveCount(value);
      if (line.maxPasses == 0) {
        return bad("--max-passes takes a whole number from 1 to " +
                   std::to_string(std::numeric_limits<int>::max()) + ", not '" + value + "'");
      }
    } else {
      return bad("unknown argument '" + arg + "'");
    }
  }
  return line;
}

std::string usageText() {
  return "Usage: shipopt [--qp=branching|exact] [--history=FILE] [--max-passes=N] [--report]\n"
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
         "  --history=FILE   write one CSV row per pass to FILE (not ship.txt, nor\n"
         "                   output.txt in branching mode)\n"
         "  --max-passes=N   end an unconverged run after N passes with status 3\n"
         "                   (default: no limit for branching, 10000 for exact)\n"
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
         "  shipopt --max-passes=20        the classic run, stopped after 20 passes\n"
         "\n"
         "Exit status: 0 the run finished; 1 bad usage or problem file; 2 the subproblem\n"
         "search gave up; 3 the iteration could not continue or did not converge within\n"
         "the pass limit; 4 an output could not be written.\n";
}

std::string versionText() { return "shipopt 1.1.0\n"; }
