#ifndef SHIPOPT_STUDY_CASE_TABLE_H_
#define SHIPOPT_STUDY_CASE_TABLE_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "study/case.h"
#include "study/csv_reader.h"

namespace shipopt::detail {

// What a study column sets in a case.
enum class CaseColumnKind {
  kLabel,  // case
  kStart,  // length, breadth, depth, block_coefficient
  kPenalty,
  kGamma,
  kViolationTolerance,
  kDirectionTolerance,
  kQp,
  kMetric,
  kObjective,
  kGradients,
  kMaxPasses,
  kShipFile,  // ship
  kShipData,  // table.key
};

struct CaseColumn {
  std::string name;  // as in the header, blanks around it removed
  CaseColumnKind kind = CaseColumnKind::kLabel;
  int variable = 0;  // of a kStart column: 0 length, 1 breadth, 2 depth, 3 block coefficient
};

// Whether `key` names a ship-data value ("requirements.deadweight").
bool isShipDataKey(std::string_view key);
// Every name a column may have: the case's own columns, then the ship-data keys.
std::vector<std::string> caseColumnNames();
using ShipDataKeyCheck = std::function<bool(std::string_view)>;

// The column `name` stands for; false for a name that is no study column.
bool caseColumnFor(std::string_view name, const ShipDataKeyCheck& isShipKey, CaseColumn& column);
// Whether the column takes a number (and so can be a grid axis).
bool isNumericColumn(CaseColumnKind kind);

// A CSV document read as a study: its header names the columns, each later record is a case.
struct CaseTable {
  bool ok = true;
  std::string message;  // "NAME:LINE:COLUMN: why" for an unknown or repeated column
  std::string name;     // labels the messages of its cases
  std::vector<CaseColumn> columns;
  std::vector<CsvRecord> records;
};

CaseTable caseTableFrom(CsvDocument document, const std::string& name,
                        const ShipDataKeyCheck& isShipKey = isShipDataKey);

// The case that a record's fields set, row `row` of the study; a value that does not read
// leaves the case refused, with the line and column in its message. `name` labels the
// messages.
Case caseFromFields(const std::vector<CaseColumn>& columns, const std::vector<CsvField>& fields,
                    std::size_t row, const std::string& name);

}  // namespace shipopt::detail

#endif  // SHIPOPT_STUDY_CASE_TABLE_H_
