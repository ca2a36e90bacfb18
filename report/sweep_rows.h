#ifndef SHIPOPT_REPORT_SWEEP_ROWS_H_
#define SHIPOPT_REPORT_SWEEP_ROWS_H_

#include <string>
#include <vector>

#include "study/case.h"
#include "study/case_table.h"
#include "study/sweep_case.h"
#include "study/sweep_format.h"
#include "study/sweep_row_format.h"

namespace shipopt::detail {

// The CSV header: "row", the study's input columns as "inputs.<column>", then the result
// columns, named as the JSON line names the same values:
//   status, end, end_reason, message, converged, passes, evaluations.objective,
//   evaluations.constraints, evaluations.gradients, design.length, design.breadth, design.depth,
//   design.block_coefficient, objective, building_cost.total, building_cost.steel,
//   building_cost.outfit, building_cost.machinery, max_violation, g.<id> of each of the
//   fourteen constraints, u.<id> of each
// where g.<id> is the constraint's value and u.<id> its multiplier in the last subproblem.
// With `serviceYear`, then derived.power, derived.<name> of the year in service
// (kServiceYearNames) and derived.cii_rating. With `sensitivities`, then d_objective.<key> and
// d_building_cost.<key> of every ship-data key (those of the year in service only with
// `serviceYear`), empty for a case without them.
std::string sweepCsvHeader(const std::vector<std::string>& inputColumns,
                           bool sensitivities = false, bool serviceYear = false);
// The case's row: its inputs as written, then the outcome; numbers in the fewest digits that
// read back to the same double, left empty for a refused case and where not finite.
std::string sweepCsvRow(const Case& c, const CaseOutcome& outcome, bool sensitivities = false,
                        bool serviceYear = false);

// The result columns alone, as sweepCsvHeader and sweepCsvRow write them after the row number
// and the inputs: for a run (`result`), or for one refused before it ran (none, with its
// status and message); neither with its line break.
std::string resultCsvHeader(bool sensitivities = false, bool serviceYear = false);
std::string resultCsvRow(const OptimizeResult* result, int status, const std::string& message,
                         bool sensitivities = false, bool serviceYear = false);

// The case's JSON line: "row", "case" (the label, or null), the run's result document (for a
// refused case only status, end, end_reason and message), then "inputs", an object of the
// input columns: numbers where a number column holds one, null where a cell is empty, the text
// as written otherwise.
// `inputColumns` are sweepInputColumns(study), read once per study.
std::string sweepJsonLine(const Case& c, const CaseOutcome& outcome,
                          const std::vector<CaseColumn>& inputColumns);

// The rows of a sweep in the format asked for: a CSV header and rows, or JSON lines. The CSV
// rows show the year in service when `serviceYear` (the sweep's objective is the freight
// rate) or a column of the study sets one of its figures; a JSON line shows it as its case's
// run does.
class SweepRows final : public SweepRowFormat {
 public:
  SweepRows(SweepFormat format, bool sensitivities, bool serviceYear = false)
      : format_(format), sensitivities_(sensitivities), serviceYear_(serviceYear) {}

  std::string header(const Study& study) const override;
  std::string row(const Case& c, const CaseOutcome& outcome,
                  const std::vector<CaseColumn>& columns) const override;

 private:
  SweepFormat format_;
  bool sensitivities_;
  bool serviceYear_;
};

}  // namespace shipopt::detail

#endif  // SHIPOPT_REPORT_SWEEP_ROWS_H_
