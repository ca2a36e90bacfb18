#ifndef SHIPOPT_STUDY_H_
#define SHIPOPT_STUDY_H_

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shipopt/options.h"
#include "shipopt/ship_data.h"

namespace shipopt {

// What every case of a study takes for what its own columns do not set: the options of
// `shipopt sweep`.
struct StudyOptions {
  ShipData ship;                      // the default ship data
  std::string shipName = "built-in";  // what the rows say the default ship data are
  Start start;                        // the default start and settings
  SubproblemMethod method = SubproblemMethod::kExact;
  // None: bfgs for an exact case, identity for a branching one (the sweep's default).
  std::optional<Metric> metric;
  Objective objective = Objective::kCostRatio;
  GradientMethod gradients = GradientMethod::kCentral;
  bool sensitivities = false;
  int maxPasses = 0;       // 0: the sweep's default, 10000 passes
  std::string caseFolder;  // a case's relative ship file is found from here; empty: "."
  int threads = 1;         // from 1; 0 takes one per core
  // The part of the study to run, as `shipopt sweep --shard=K/N`: the rows r with
  // r mod shardCount = shardIndex, 0 ≤ shardIndex < shardCount; the whole study by default.
  std::size_t shardIndex = 0;
  std::size_t shardCount = 1;
};

enum class RowFormat {
  kCsv,        // `header`, then a CSV row per case
  kJsonLines,  // a JSON line per case, each without its line break
};

struct StudyRows {
  std::optional<Error> error;     // the study or its options were refused: no rows
  std::string header;             // the CSV header line (kCsv), without its line break
  std::vector<std::string> rows;  // in row order, each without its line break; none for a sink
  bool cancelled = false;         // stopped between cases, the rows before handed out
};

// Runs every case of a cases table (CSV text, as `shipopt sweep CASES.csv` reads it; `name`
// labels its messages) and gives each case's row, byte for byte the sweep's, in row order:
// into StudyRows::rows, or when `sink` is given to it, one call at a time from any of the
// study's threads, as each row is ready. A sink that returns false cancels the study: no
// further case is started.
StudyRows runStudyTable(std::string_view casesCsv, const std::string& name,
                        const StudyOptions& options, RowFormat format,
                        const std::function<bool(std::string&& row)>& sink = {});

// The same, but each row goes to `sink` on the thread that ran its case as soon as it is made,
// with its number in row order among the shard's rows (from 0): rows come in any order, and calls
// come at once from several threads. For a caller that does more with a row than keep it (reads it,
// converts it) and would do that on the study's threads, in parallel. A sink that returns false
// cancels the study: no further case is started, though rows of cases already running may still
// come.
StudyRows runStudyTableAsReady(
    std::string_view casesCsv, const std::string& name, const StudyOptions& options,
    RowFormat format, const std::function<bool(std::size_t row, std::string&& text)>& sink);

}  // namespace shipopt

#endif  // SHIPOPT_STUDY_H_
