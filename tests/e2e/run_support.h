#ifndef SHIPOPT_TESTS_E2E_RUN_SUPPORT_H_
#define SHIPOPT_TESTS_E2E_RUN_SUPPORT_H_

#include <string>
#include <vector>

namespace shipopt::detail {

struct RunOutcome {
  int status = -1;
  std::string out;
  std::string err;
};

// Shell text around the program's command: `before` runs first in the same shell (a
// `ulimit`), `after` follows the capture redirections and so overrides them (`>/dev/full`,
// `>&-`).
struct ShellWrap {
  std::string before;
  std::string after;
};

// Runs the shipopt binary with `args` in `directory`.
RunOutcome runBinary(const std::string& directory, const std::vector<std::string>& args = {},
                     const ShellWrap& wrap = {});

// What the classic run from the reference start (cases/reference-start) says on standard
// error: it stops moving before the convergence test holds.
inline const char kReferenceStartStall[] =
    "shipopt: the design stopped moving before the convergence test held (largest violation "
    "0.0567954, direction length 0.021542)\n";

std::string makeTemporaryDirectory();
std::string readFileBytes(const std::string& path);
void writeFileBytes(const std::string& path, const std::string& bytes);
bool fileExists(const std::string& path);
std::vector<std::string> filesIn(const std::string& directory);

// Whether the process `pid` ends (is gone, or a zombie awaiting its parent) within some
// seconds: a signal sent to it takes a moment to take effect.
bool processEnds(int pid);

}  // namespace shipopt::detail

#endif  // SHIPOPT_TESTS_E2E_RUN_SUPPORT_H_
