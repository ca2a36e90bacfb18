#ifndef SHIPOPT_STUDY_STUDY_H_
#define SHIPOPT_STUDY_STUDY_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "files/input_file.h"
#include "study/case.h"
#include "study/case_table.h"
#include "study/grid.h"
#include "study/latin_hypercube.h"

namespace shipopt::detail {

// The cases of a study, built one at a time on demand so that a large grid costs no memory:
// base cases from a case table or a grid, each run from every spread start when there are
// any. Rows are numbered base case slowest: row = base · starts + start. A streamed table (a
// cases file, or a text the caller keeps) is read once through when the study is made, for its
// checks and its size, and again, record by record, by each CaseCursor over it: it is never
// held whole.
class Study {
 public:
  std::size_t size() const { return baseCount_ * startsPerBase(); }
  // The case table's columns or the grid's axes, then "start" when starts are spread.
  const std::vector<std::string>& inputColumns() const { return inputColumns_; }
  // Row `row` of a grid or of a table held in memory; a streamed table's cases are reached
  // through a CaseCursor alone.
  Case caseAt(std::size_t row) const;
  bool streamed() const { return streamed_; }
  // The cases file a streamed study reads, or null.
  const InputFile* file() const { return file_.get(); }

 private:
  friend struct StudyBuilder;
  friend class CaseCursor;
  std::size_t startsPerBase() const { return starts_.empty() ? 1 : starts_.size(); }
  // The case of row `row`, whose base case has the fields `fields` from line `line`.
  Case caseFrom(const std::vector<CsvField>& fields, int line, std::size_t row) const;
  std::unique_ptr<CsvReader> streamReader() const;

  std::vector<std::string> inputColumns_;
  std::vector<CaseColumn> columns_;
  std::string name_;  // labels case messages
  bool grid_ = false;
  std::vector<CsvRecord> records_;  // a table study's cases, when held in memory
  bool streamed_ = false;
  std::shared_ptr<const InputFile> file_;  // a streamed cases file
  std::string_view text_;                  // a streamed text, when there is no file
  std::vector<GridAxis> axes_;             // a grid study's axes
  std::size_t baseCount_ = 0;
  std::vector<UnitPoint> starts_;
};

// Why there is no study, where its client words the reason in its own terms.
enum class StudyFault {
  kMessage,           // `message` says why
  kStartsOutOfRange,  // the spread asks fewer than 0 or more than kMaxStarts starts
  kAxisTwice,         // two grid axes vary the column `item`
};

struct StudyBuild {
  bool ok = true;
  std::string message;
  StudyFault fault = StudyFault::kMessage;  // when not ok
  std::string item;                         // the column a fault names
  Study study;
};

// The Latin hypercube holds all its points at once: 3.2 MB at this many.
constexpr int kMaxStarts = 100000;

// `starts` spread starting designs per case from `seed` (none when 0).
struct StartSpread {
  int starts = 0;
  std::uint64_t seed = 0;
};

StudyBuild studyFromTable(CaseTable table, const StartSpread& spread = {});
// A streamed table study of the cases file `path`, or of the CSV text `text`, which must
// outlive the study; `name` labels its messages. Refused, with the same message, wherever
// studyFromTable(caseTableFrom(parseCsv(…))) refuses.
StudyBuild studyFromCsvFile(const std::string& path, const StartSpread& spread = {},
                            const ShipDataKeyCheck& isShipKey = isShipDataKey);
StudyBuild studyFromCsvText(std::string_view text, const std::string& name,
                            const StartSpread& spread = {},
                            const ShipDataKeyCheck& isShipKey = isShipDataKey);
// A grid of no axes is the one case of all defaults, for spread starts alone.
StudyBuild studyFromGrid(std::vector<GridAxis> axes, const StartSpread& spread = {});

}  // namespace shipopt::detail

#endif  // SHIPOPT_STUDY_STUDY_H_
