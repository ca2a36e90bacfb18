#ifndef SHIPOPT_STUDY_H_
#define SHIPOPT_STUDY_H_

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shipopt/export.h"
#include "shipopt/options.h"
#include "shipopt/result.h"
#include "shipopt/ship_data.h"

namespace shipopt {

// What every case of a study takes for what its own columns do not set: the options of
// `shipopt sweep`, with the designer's defaults (see options.h).
struct StudyOptions {
  ShipData ship;                      // the default ship data
  std::string shipName = "built-in";  // what the rows say the default ship data are
  Start start;                        // the settings of every case, and its design unless …
  // … each case starts from defaultStart of its own ship data (bounds its columns set
  // included); false: from start.design.
  bool shipStart = true;
  SubproblemMethod method = kDefaultMethod;
  // None: each case's defaultMetric of its own method, a qp column's included.
  std::optional<Metric> metric;
  Objective objective = kDefaultObjective;
  // None: each case's defaultGradients of its own method.
  std::optional<GradientMethod> gradients;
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
SHIPOPT_API StudyRows runStudyTable(std::string_view casesCsv, const std::string& name,
                                    const StudyOptions& options, RowFormat format,
                                    const std::function<bool(std::string&& row)>& sink = {});

// The same, but each row goes to `sink` on the thread that ran its case as soon as it is made,
// with its number in row order among the shard's rows (from 0): rows come in any order, and calls
// come at once from several threads. For a caller that does more with a row than keep it (reads it,
// converts it) and would do that on the study's threads, in parallel. A sink that returns false
// cancels the study: no further case is started, though rows of cases already running may still
// come.
SHIPOPT_API StudyRows runStudyTableAsReady(
    std::string_view casesCsv, const std::string& name, const StudyOptions& options,
    RowFormat format, const std::function<bool(std::size_t row, std::string&& text)>& sink);

// Takes a result's row of `shipopt sweep` cell by cell, in the order of its CSV header's result
// columns, as values: a binding builds its columns from them without the row's text.
class SHIPOPT_API CellWriter {
 public:
  virtual ~CellWriter() = default;
  virtual void whole(long long value) = 0;     // a count or a status
  virtual void number(double value) = 0;       // finite; a number that is not comes as empty()
  virtual void text(std::string_view value) = 0;
  virtual void truth(bool value) = 0;          // the CSV's true or false
  virtual void empty() = 0;                    // nothing: a refused run's, a missing value
};

// The result columns of a sweep's row (see csvHeader) for a study that shows the year in
// service or not, and a result's cells under them; one table makes both, so that they always
// agree with each other and with the CSV row.
SHIPOPT_API std::vector<std::string> resultColumns(bool sensitivities, bool serviceYear);
SHIPOPT_API void writeResultCells(const Result& result, bool sensitivities, bool serviceYear,
                                  CellWriter& out);

// One case of a study as it ran: its row number, its own cells as the cases table wrote them,
// and its result, whose message carries the case's first warning as its row's does. A case
// that was refused has status kBadInput and end kBadInput, the reason in the message.
struct CaseResult {
  std::size_t row = 0;                 // the study's row number, from 0
  std::string label;                   // its `case` cell; empty when it has none
  std::vector<std::string> inputs;     // under the header's inputs.<column>, in its order
  // The same cells as the JSON line's "inputs" gives them: none for a blank cell, the number
  // where a column of numbers holds one, else (an empty `number`, `blank` false) the text.
  struct Input {
    bool blank = false;
    std::optional<double> number;
  };
  std::vector<Input> inputValues;
  std::shared_ptr<const std::vector<std::string>> inputColumns;  // the study's, for every case
  Result result;
  // The study's rows show the year in service (derived.power, …), for writeResultCells.
  bool serviceYear = false;
};

// The study of runStudyTableAsReady, each case handed to `sink` as a CaseResult rather than a
// row of text, on the thread that ran it, with its number among the shard's rows; `header` is
// the CSV header, whose columns the row's cells would fill: row, inputs.<column> and then
// resultColumns(options.sensitivities, CaseResult::serviceYear).
SHIPOPT_API StudyRows runStudyTableResults(
    std::string_view casesCsv, const std::string& name, const StudyOptions& options,
    const std::function<bool(std::size_t row, CaseResult&& result)>& sink);

// How a study written to a file ended.
struct StudyFileRun {
  std::optional<Error> error;  // why the study was refused or its rows not written
  bool outputFailed = false;   // the error is the file's, not the input's
  bool stopped = false;        // `stop` was set: the rows so far are in the journal
  std::size_t cases = 0;       // of the shard, when it finished
  std::size_t reused = 0;      // of them, rows taken from the journal rather than run
};

// The same study with its rows written to `outputPath` as `shipopt sweep --output` writes them:
// the file appears only whole, and a journal beside it (PATH.journal) keeps the rows done so
// far until the study ends. With `resume` a study that was stopped (a signal, a crash) goes on
// from its journal, running only the rows it lacks; a journal of another study is refused.
// Setting `stop` (from another thread) stops the study between rows as a signal would.
SHIPOPT_API StudyFileRun runStudyToFile(std::string_view casesCsv, const std::string& name,
                            const StudyOptions& options, RowFormat format,
                            const std::string& outputPath, bool resume = false,
                            const std::atomic<bool>* stop = nullptr);

}  // namespace shipopt

#endif  // SHIPOPT_STUDY_H_
