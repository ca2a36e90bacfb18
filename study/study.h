#ifndef SHIPOPT_STUDY_STUDY_H_
#define SHIPOPT_STUDY_STUDY_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "study/case.h"
#include "study/case_table.h"
#include "study/grid.h"
#include "study/latin_hypercube.h"

namespace shipopt::detail {

// The cases of a study, built one at a time on demand so that a large grid costs no memory:
// base cases from a case table or a grid, each run from every spread start when there are
// any. Rows are numbered base case slowest: row = base · starts + start.
class Study {
 public:
  std::size_t size() const { return baseCount_ * startsPerBase(); }
  // The case table's columns or the grid's axes, then "start" when starts are spread.
  const std::vector<std::string>& inputColumns() const { return inputColumns_; }
  Case caseAt(std::size_t row) const;

 private:
  friend struct StudyBuilder;
  std::size_t startsPerBase() const { return starts_.empty() ? 1 : starts_.size(); }

  std::vector<std::string> inputColumns_;
  std::vector<CaseColumn> columns_;
  std::string name_;  // labels case messages
  bool grid_ = false;
  std::vector<CsvRecord> records_;  // a table study's cases
  std::vector<GridAxis> axes_;      // a grid study's axes
  std::size_t baseCount_ = 0;
  std::vector<UnitPoint> starts_;
};

struct StudyBuild {
  bool ok = true;
  std::string message;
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
// A grid of no axes is the one case of all defaults, for spread starts alone.
StudyBuild studyFromGrid(std::vector<GridAxis> axes, const StartSpread& spread = {});

}  // namespace shipopt::detail

#endif  // SHIPOPT_STUDY_STUDY_H_
