// Any bytes as a whole run: the first byte picks the subproblem method (odd: exact, even:
// branching), the rest is ship.txt. Small search limits and a bounded number of passes make
// every input finish quickly. Looks for crashes, leaks and undefined behaviour anywhere
// between the reader and the final report, and for an exit status the README does not list.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "app/run.h"

using namespace shipopt;
using namespace shipopt::detail;

namespace {

constexpr int kFuzzMaxMatrices = 2000;
constexpr int kFuzzMaxGenerations = 50;
constexpr int kFuzzMaxPasses = 20;

// One problem file per fuzzing process, rewritten for every input.
const std::string& problemPath() {
  static const std::string path = [] {
    std::string pattern = "/tmp/shipopt-fuzz-XXXXXX";
    if (mkdtemp(&pattern[0]) == nullptr) std::abort();
    return pattern + "/ship.txt";
  }();
  return path;
}

bool everyLineIsAMessage(const std::string& err) {
  std::istringstream lines(err);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("shipopt: ", 0) != 0) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  {
    std::ofstream file(problemPath(), std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data) + 1, static_cast<std::streamsize>(size - 1));
    if (!file) std::abort();
  }
  RunSettings settings;
  settings.problemFile = problemPath();
  settings.dumpPath.clear();
  settings.options.method =
      (data[0] & 1) != 0 ? SubproblemMethod::kExact : SubproblemMethod::kBranching;
  settings.limits.maxMatrices = kFuzzMaxMatrices;
  settings.limits.maxGenerations = kFuzzMaxGenerations;
  settings.options.maxPasses = kFuzzMaxPasses;
  std::ostringstream out;
  std::ostringstream err;
  const int status = runShipopt(settings, out, err);
  switch (status) {
    case kExitFinished:
    case kExitGaveUp:
      if (!everyLineIsAMessage(err.str())) std::abort();
      break;
    case kExitBadInput:
      // Refused input: a message, and nothing on standard output.
      if (err.str().empty() || !out.str().empty()) std::abort();
      if (!everyLineIsAMessage(err.str())) std::abort();
      break;
    case kExitCannotContinue:
    case kExitInfeasible:
      if (err.str().empty() || !everyLineIsAMessage(err.str())) std::abort();
      break;
    default:
      // Status 4 needs an output that fails, which string streams never do.
      std::abort();
  }
  return 0;
}
