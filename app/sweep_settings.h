#ifndef SHIPOPT_APP_SWEEP_SETTINGS_H_
#define SHIPOPT_APP_SWEEP_SETTINGS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "optimizer/library.h"
#include "study/shard.h"

namespace shipopt {

enum class SweepFormat {
  kCsv,         // a header line, then one line per case
  kJsonLines,   // one JSON document per line
};

// Everything a command line asks of one sweep. The run options are the defaults of every case;
// a case's own columns override them.
struct SweepSettings {
  std::string casesFile;          // empty: the grid, or the one case of all defaults
  std::vector<std::string> grid;  // "KEY=FIRST:LAST:COUNT", first axis slowest
  int starts = 0;                 // spread starting designs per case; 0: none
  std::uint64_t seed = 0;         // of the spread starts
  Shard shard;
  int jobs = 0;  // threads; 0: one per core
  std::string dumpDir;  // empty: no tableau dumps
  std::string outputPath;  // empty: standard output
  SweepFormat format = SweepFormat::kCsv;
  std::string plotPath;  // empty: no figure

  std::string problemFile;  // empty: the built-in start and settings
  std::string shipFile;     // empty: the built-in ship
  SubproblemMethod method = SubproblemMethod::kExact;
  std::optional<Metric> metric;  // none given: bfgs for exact cases, identity for branching
  Objective objective = Objective::kCostRatio;
  GradientMethod gradients = GradientMethod::kCentral;
  bool sensitivities = false;  // each case's, in its JSON line or its CSV row's own columns
  int maxPasses = 0;  // 0: kSweepDefaultPasses
};

}  // namespace shipopt

#endif  // SHIPOPT_APP_SWEEP_SETTINGS_H_
