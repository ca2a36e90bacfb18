/*
 * Flattens a result into table cells and names the ways a run can end. The column names and the
 * cells come from the same field list, walked in the same order with the same isShown test, which
 * keeps each cell under its name.
 */
#include "shipopt/result.h"

#include "descent/run_result.h"
#include "report/result_fields.h"
#include "shipopt/study.h"

namespace shipopt {

const char* name(RunEnd end) { return detail::runEndName(end); }

const char* kindName(RunEnd end) { return detail::runEndText(end); }

std::vector<std::string> resultColumns(bool sensitivities, bool serviceYear) {
  std::vector<std::string> names;
  for (const detail::ResultField& field : detail::resultFields()) {
    if (!detail::isShown(field, sensitivities, serviceYear)) continue;
    for (std::string& column : field.names(serviceYear)) names.push_back(std::move(column));
  }
  return names;
}

void writeResultCells(const Result& result, bool sensitivities, bool serviceYear,
                      CellWriter& out) {
  const std::vector<detail::ResultField>& fields = detail::resultFields();
  for (std::size_t k = 0; k < fields.size(); ++k) {
    const detail::ResultField& field = fields[k];
    if (!detail::isShown(field, sensitivities, serviceYear)) continue;
    // k also counts the hidden fields, since kRefusalFields is a place in the full list.
    if (result.record || k < detail::kRefusalFields) {
      field.cells(result, serviceYear, out);
    } else {
      // One empty cell per column name, so that the cells after a three-column field keep their
      // places.
      for (std::size_t n = field.names(serviceYear).size(); n > 0; --n) out.empty();
    }
  }
}

}  // namespace shipopt
