#ifndef SHIPOPT_REPORT_RESULT_FIELDS_H_
#define SHIPOPT_REPORT_RESULT_FIELDS_H_

#include <string>
#include <vector>

#include "shipopt/study.h"

namespace shipopt::detail {

// The result columns of a sweep's row, one entry per field (or family of fields, one column
// per constraint or ship-data key), each with how many columns it has, their names, their
// unit and how to read its cells from a public Result:
//   status, end, end_reason, message, converged, passes, evaluations.*, design.*, objective,
//   building_cost.*, max_violation, g.<id>, u.<id>, [derived.power, derived.<year>,
//   derived.cii_rating], [d_objective.<key>, d_building_cost.<key>], changes.<key>
// in the order the CSV row writes them (report/sweep_rows.cpp), which a test holds it to.
struct ResultField {
  enum class Kind { kWhole, kNumber, kText, kTruth };
  enum class Shown { kAlways, kServiceYear, kSensitivities };
  Kind kind;
  Shown shown;
  const char* unit;  // of every column of the field; empty for a ratio, a count or a text
  // The field's column names.
  std::vector<std::string> (*names)(bool serviceYear);
  // Its cells of a result that ran; a refused one's are empty, but for the first four.
  void (*cells)(const Result& result, bool serviceYear, CellWriter& out);
};

const std::vector<ResultField>& resultFields();
// The keys of the columns that follow a run's own, each list made once for every row of every
// study: they are fixed by the program, and making them again cost a row its allocations.
const std::vector<std::string>& changeKeys();
const std::vector<std::string>& sensitivityKeys(bool serviceYear);
// Whether a study's rows have the field's columns.
bool isShown(const ResultField& field, bool sensitivities, bool serviceYear);
// status, end, end_reason and message: what a refused run's row holds.
constexpr std::size_t kRefusalFields = 4;

}  // namespace shipopt::detail

#endif  // SHIPOPT_REPORT_RESULT_FIELDS_H_
