#ifndef SHIPOPT_STUDY_SWEEP_ROW_FORMAT_H_
#define SHIPOPT_STUDY_SWEEP_ROW_FORMAT_H_

#include <string>
#include <vector>

#include "study/case.h"
#include "study/case_table.h"
#include "study/study.h"
#include "study/sweep_case.h"

namespace shipopt::detail {

// The rows of a sweep, as the presenter that the client chose writes them.
class SweepRowFormat {
 public:
  virtual ~SweepRowFormat() = default;
  // What comes before the first row (a CSV header line), or nothing.
  virtual std::string header(const Study& study) const = 0;
  // One case's row with its line break, on the worker thread that ran the case; `columns` are
  // sweepInputColumns(study).
  virtual std::string row(const Case& c, const CaseOutcome& outcome,
                          const std::vector<CaseColumn>& columns) const = 0;
};

}  // namespace shipopt::detail

#endif  // SHIPOPT_STUDY_SWEEP_ROW_FORMAT_H_
