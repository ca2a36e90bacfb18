#ifndef SHIPOPT_STUDY_SWEEP_CASE_H_
#define SHIPOPT_STUDY_SWEEP_CASE_H_

#include <string>
#include <vector>

#include "descent/library.h"
#include "descent/run_status.h"
#include "shipopt/study.h"
#include "study/case.h"
#include "study/case_table.h"
#include "study/study.h"
#include "study/ship_file_cache.h"

namespace shipopt::detail {

// A sweep ends every case: without a pass limit of its own, either method stops after as many
// passes as an exact run does, so that no case of a study can run forever.
constexpr int kSweepDefaultPasses = kExactModeDefaultPasses;

// What a case takes for everything it does not set itself: the sweep's options.
struct SweepDefaults {
  std::string studyName;   // labels the cases' messages: the CSV file, or "--grid"
  std::string caseFolder;  // a relative ship file of a case is found from here; empty: "."
  std::string shipName;    // the --ship file, or "built-in"
  ShipData ship;
  Problem problem;  // the --problem file's, --start's, or the built-in start and settings
  bool shipStart = false;  // each case from the middle of its own bounds, not problem.design
  SubproblemMethod method = kDefaultMethod;
  // None given: each case's method's own (defaultMetric, defaultGradients), so that a qp
  // column alone turns a case to the other method.
  std::optional<Metric> metric;
  Objective objective = kDefaultObjective;
  std::optional<GradientMethod> gradients;
  bool sensitivities = false;
  int maxPasses = kSweepDefaultPasses;
  std::string dumpDir;  // empty: no tableau dumps
};

// The defaults of every case from a sweep's options, `studyName` labelling the cases'
// messages: the one place they are filled, for the command line and the library alike. A pass
// limit of 0 leaves the sweep's own; the options' threads play no part.
SweepDefaults sweepDefaults(const StudyOptions& options, std::string studyName);

// The threads a sweep asks for: `requested`, or one per core when 0.
int sweepThreads(int requested);

// One case turned into a run: the ship data, the problem and the options that optimize takes.
struct CaseSetup {
  bool ok = true;
  std::string message;   // why the case is refused, naming the file and line or the grid
  // The ship data file in use, or "built-in", then the keys that the case's columns or grid
  // axes set: "built-in with requirements.deadweight, bounds.length.lower".
  std::string shipName;
  ShipData ship;
  Problem problem;
  OptimizeOptions options;
};

// In this order: the ship file (the case's, else the default), the ship-data values of its
// columns, the check that the data still describe a ship, the start (the case's values, else
// its spread start on these bounds, else the default), the settings, and the method words.
CaseSetup setUpCase(const Case& c, const SweepDefaults& defaults, ShipFileCache& ships);

// The ship data file a case names, found from the study's folder when relative; empty when
// the case names none.
std::string caseShipPath(const Case& c, const SweepDefaults& defaults);

// Where a case's tableau dump goes: into the dump folder when the case runs the branching
// search; empty when it writes none (no folder, another method, or a refused case).
std::string caseDumpPath(const Case& c, const SweepDefaults& defaults);

// The name of a case's tableau dump: its row, then its label with every character that is not
// a letter, a digit, '-', '_' or '.' made '_', so that each case has a file of its own.
std::string dumpFileName(const Case& c);

// What became of one case of a sweep.
struct CaseOutcome {
  CaseSetup setup;        // the case's run; refused when !setup.ok
  OptimizeResult result;  // of the run, when there was one
  int status = 0;         // what a run of its own would exit with: 1 when refused
  std::string message;    // why it was refused, or how the run ended (and its first warning)
};

// Runs one case; shares nothing between calls but the cache of ship files.
CaseOutcome runCase(const Case& c, const SweepDefaults& defaults, ShipFileCache& ships);

// The study's input columns, each as caseColumnFor reads its name. The spread starts' column
// "start" is no case column; read as a ship-data key it counts as a number, which it is.
std::vector<CaseColumn> sweepInputColumns(const Study& study);

}  // namespace shipopt::detail

#endif  // SHIPOPT_STUDY_SWEEP_CASE_H_
