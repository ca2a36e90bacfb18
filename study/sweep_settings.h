#ifndef SHIPOPT_STUDY_SWEEP_SETTINGS_H_
#define SHIPOPT_STUDY_SWEEP_SETTINGS_H_

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shipopt/study.h"
#include "study/grid.h"
#include "study/shard.h"
#include "study/sweep_format.h"

namespace shipopt::detail {

// Everything a command line asks of one sweep. The run options are the defaults of every case;
// a case's own columns override them.
struct SweepSettings {
  SweepSettings() { defaults.threads = 0; }

  std::string casesFile;  // empty: the text below, the grid, or the one case of all defaults
  // A cases table given as text by a library caller, read as a cases file named casesName
  // would be; it must outlive the sweep. Taken when casesName is not empty.
  std::string_view casesText;
  std::string casesName;
  std::vector<std::string> grid;  // "KEY=FIRST:LAST:COUNT", first axis slowest
  // The grid's axes as the caller read them from `grid`, or, when one is no axis, the
  // caller's own words for why: the sweep refuses with them where it would build the study.
  std::vector<GridAxis> gridAxes;
  std::string gridRefusal;
  int starts = 0;                 // spread starting designs per case; 0: none
  std::uint64_t seed = 0;         // of the spread starts
  Shard shard;
  std::string dumpDir;  // empty: no tableau dumps
  std::string outputPath;  // empty: standard output
  // Go on from the journal beside the output file, reusing the rows it holds.
  bool resume = false;
  SweepFormat format = SweepFormat::kCsv;
  std::string plotPath;  // empty: no figure
  // The descriptor of the terminal that runSweep's progress stream writes to, so that a
  // terminating signal can end its line; −1: none.
  int progressFd = -1;
  // Set by the caller to stop the sweep between rows as a signal would, leaving the journal
  // of its rows for a resume (a library caller's Ctrl-C); null: never.
  const std::atomic<bool>* stop = nullptr;

  std::string problemFile;  // empty: the start and settings of `defaults`
  std::string shipFile;     // empty: the ship data of `defaults`, by default the built-in ship
  // What every case takes for what its columns do not set, as a library caller gives it; a
  // ship data file and a problem file take the place of its ship data and its start, and its
  // case folder is the cases file's. Its threads are --jobs, 0 (one per core) unless given.
  StudyOptions defaults;
};

}  // namespace shipopt::detail

#endif  // SHIPOPT_STUDY_SWEEP_SETTINGS_H_
