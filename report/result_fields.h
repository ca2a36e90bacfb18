#ifndef SHIPOPT_REPORT_RESULT_FIELDS_H_
#define SHIPOPT_REPORT_RESULT_FIELDS_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "descent/run_result.h"
#include "shipopt/study.h"

namespace shipopt::detail {

// What a row's result cells are read from: the run as the library made it (none for a case
// refused before it ran), the exit status it ends with and its message, which in a study
// carries the case's first warning.
struct FieldSource {
  const OptimizeResult* run;
  int status;
  std::string_view message;
};

// The result columns of a sweep's row, one entry per field (or family of fields, one column
// per constraint or ship-data key), each with how many columns it has, their names, their
// unit, its place in the JSON document and how to read its cells from a run:
//   status, end, end_reason, message, converged, passes, evaluations.*, design.*, objective,
//   building_cost.*, max_violation, g.<id>, u.<id>, [derived.power, derived.<year>,
//   derived.cii_rating], [d_objective.<key>, d_building_cost.<key>], changes.<key>
// in the order of the CSV header. The CSV row (report/sweep_rows.cpp), the public typed cells and
// so the Python module all write a row from this table alone.
struct ResultField {
  enum class Kind { kWhole, kNumber, kText, kTruth };
  enum class Shown { kAlways, kServiceYear, kSensitivities };
  Kind kind;
  Shown shown;
  const char* unit;  // of every column of the field; empty for a ratio, a count or a text
  // Where the JSON document holds its values, steps parted by dots: empty where each column's
  // name is its place, a dot for each level. Otherwise "%" stands for the column's name after
  // its first dot (a constraint's id, a ship-data key), "list[name=%]" for the entry of an
  // array whose member `name` is that.
  const char* place;
  // The field's column names.
  std::vector<std::string> (*names)(bool serviceYear);
  // Its cells of a run; a refused one has only the first four fields' (kRefusalFields).
  void (*read)(const FieldSource& source, bool serviceYear, CellWriter& out);

  // Its cells of a public result, read from the run behind it. Both of these are asked of an
  // entry of resultFields() itself, not of a copy: they find the entry by its place there.
  void cells(const Result& result, bool serviceYear, CellWriter& out) const;
  // How many columns it has: the names' count, without making them.
  std::size_t width(bool serviceYear) const;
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
