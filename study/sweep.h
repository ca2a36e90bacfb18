#ifndef SHIPOPT_STUDY_SWEEP_H_
#define SHIPOPT_STUDY_SWEEP_H_

#include <ostream>
#include <string>
#include <vector>

#include "study/case.h"
#include "study/case_table.h"
#include "study/study.h"
#include "study/sweep_case.h"
#include "study/sweep_row_format.h"
#include "study/sweep_settings.h"

namespace shipopt::detail {

// A picture of the whole study, which a sweep asks for beside its rows.
class SweepPicture {
 public:
  virtual ~SweepPicture() = default;
  // Why the study cannot be drawn as `settings` ask, or empty; asked before any case runs and
  // any file is written, so that a picture that cannot be drawn refuses the sweep.
  virtual std::string plan(const Study& study, const std::vector<CaseColumn>& columns,
                           const SweepSettings& settings) = 0;
  // Keeps what the picture needs of one case; called from the worker threads, once per row.
  virtual void record(const Case& c, const CaseOutcome& outcome) = 0;
  // Draws the picture once every row is written; why it could not be, or empty.
  virtual std::string draw() = 0;
  // What drawing it did beside the picture that the user should hear of (the leftover of a
  // killed run removed), once draw() has run.
  virtual std::vector<std::string> notes() const { return {}; }
};

enum class SweepEnd {
  kFinished,      // every case of the shard has its row, whatever the case's own end
  kRefused,       // bad usage or input, found before anything was written
  kOutputFailed,  // the rows or the picture could not be written
  kStopped,       // SweepSettings::stop was set: the output is not written, its journal kept
};

// How a sweep ended, and for a refused or failed one the sentence that says why, naming the
// file, the row or the option (file names made printable), ready to be told to the user.
// Why a sweep is refused, where its client words the reason in its own terms.
enum class SweepFault {
  kMessage,               // `message` says why
  kStartsOutOfRange,      // the spread asks fewer than 0 or more than kMaxStarts starts
  kAxisTwice,             // two grid axes vary the column `item`
  kRowsOverwrite,         // the rows file `item` is an input
  kPictureOverwrites,     // the picture `item` is an input
  kRowsArePicture,        // the rows file and the picture are one file
  kJournalOverwrites,     // the journal `item` of the rows file is an input
  kResumeWithPicture,     // a resumed sweep runs only some cases; a picture shows them all
  kDumpDirNotFolder,      // the tableau dump folder `item` is none
};

struct SweepStatus {
  SweepEnd end = SweepEnd::kFinished;
  std::string message;
  // What the sweep did beside its rows that the user should hear of, whatever its end: the
  // leftovers of killed runs it removed. Printable, each a sentence.
  std::vector<std::string> notes;
  // Of a finished sweep: the shard's cases, and of them the rows a resumed sweep took from its
  // journal rather than run.
  std::size_t cases = 0;
  std::size_t reused = 0;
  // Of a refused sweep: why, when its client words it (`message` is then empty), the item it
  // names and, of an output that would overwrite an input, that input ("the cases file …").
  SweepFault fault = SweepFault::kMessage;
  std::string item = {};
  std::string overwritten = {};
};

// One sweep: reads the study and the defaults, runs every case of the shard and writes one
// row per case in row order, to the --output file or else to `out`; the picture, when there
// is one, is drawn after the last row. Everything that can refuse the sweep is checked first,
// so that a refused sweep writes nothing. `progress`, when given, gets a progress line redrawn
// in place (a terminal). Nothing is said anywhere else: the status tells the client.
// An --output file keeps a journal of its rows beside it while they are written (see
// RowJournal), which --resume goes on from; it is gone once the sweep has ended, and only a
// sweep ended by a signal or a crash leaves it.
SweepStatus runSweep(const SweepSettings& settings, const SweepRowFormat& rows,
                     SweepPicture* picture, std::ostream& out, std::ostream* progress);

// The journal of the rows going to `outputPath`: "OUTPUT.journal".
std::string sweepJournalPath(const std::string& outputPath);

}  // namespace shipopt::detail

#endif  // SHIPOPT_STUDY_SWEEP_H_
