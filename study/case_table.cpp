/*
 * Turns CSV headers into typed columns and CSV fields into cases. caseTableFrom() resolves the
 * header's names through caseColumnFor() and refuses the table at the first bad one;
 * caseFromFields() walks columns and fields in step and stores each value by its column's kind. A
 * bad header thus costs the whole table, while a bad cell refuses only its own case. kNamedColumns
 * feeds both the lookup and the names suggested in messages.
 */
#include "study/case_table.h"

#include <algorithm>

#include "format/closest_name.h"
#include "format/printable_text.h"
#include "ship/ship_data_file.h"
#include "study/number_text.h"

namespace shipopt::detail {

namespace {

// One fixed column name and what it stands for; `variable` is an index into Case::start and
// matters only for kStart.
struct NamedColumn {
  std::string_view name;
  CaseColumnKind kind;
  int variable;
};

// A new kind needs an entry here, an answer in isNumericColumn() and a branch in caseFromFields();
// without that branch its cells would be dropped silently.
constexpr NamedColumn kNamedColumns[] = {
    {"case", CaseColumnKind::kLabel, 0},
    {"length", CaseColumnKind::kStart, 0},
    {"breadth", CaseColumnKind::kStart, 1},
    {"depth", CaseColumnKind::kStart, 2},
    {"block_coefficient", CaseColumnKind::kStart, 3},
    {"penalty", CaseColumnKind::kPenalty, 0},
    {"gamma", CaseColumnKind::kGamma, 0},
    {"violation_tolerance", CaseColumnKind::kViolationTolerance, 0},
    {"direction_tolerance", CaseColumnKind::kDirectionTolerance, 0},
    {"qp", CaseColumnKind::kQp, 0},
    {"metric", CaseColumnKind::kMetric, 0},
    {"objective", CaseColumnKind::kObjective, 0},
    {"gradients", CaseColumnKind::kGradients, 0},
    {"max_passes", CaseColumnKind::kMaxPasses, 0},
    {"ship", CaseColumnKind::kShipFile, 0},
};

std::string fieldPlace(const std::string& name, const CsvField& field) {
  if (field.line == 0) return name + ": ";
  return name + ":" + std::to_string(field.line) + ":" + std::to_string(field.column) + ": ";
}

std::optional<std::string> wordOrDefault(std::string_view text) {
  text = trimBlanks(text);
  if (text.empty()) return std::nullopt;
  return std::string(text);
}

}  // namespace

bool isShipDataKey(std::string_view key) {
  const std::vector<std::string> keys = shipDataKeys();
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

std::vector<std::string> caseColumnNames() {
  std::vector<std::string> names;
  for (const NamedColumn& named : kNamedColumns) names.emplace_back(named.name);
  const std::vector<std::string> keys = shipDataKeys();
  names.insert(names.end(), keys.begin(), keys.end());
  return names;
}

// Fixed names are tried first, so a ship-data key spelled like one of them could not be reached.
// The column is filled in even when the result is false, so test the result before using it.
bool caseColumnFor(std::string_view name, const ShipDataKeyCheck& isShipKey, CaseColumn& column) {
  column.name = std::string(name);
  for (const NamedColumn& named : kNamedColumns) {
    if (named.name == name) {
      column.kind = named.kind;
      column.variable = named.variable;
      return true;
    }
  }
  column.kind = CaseColumnKind::kShipData;
  column.variable = 0;
  return isShipKey(name);
}

// With no default branch, compilers can warn of a kind left out; the return after the switch
// serves only values outside the enumeration.
bool isNumericColumn(CaseColumnKind kind) {
  switch (kind) {
    case CaseColumnKind::kStart:
    case CaseColumnKind::kPenalty:
    case CaseColumnKind::kGamma:
    case CaseColumnKind::kViolationTolerance:
    case CaseColumnKind::kDirectionTolerance:
    case CaseColumnKind::kMaxPasses:
    case CaseColumnKind::kShipData:
      return true;
    case CaseColumnKind::kLabel:
    case CaseColumnKind::kQp:
    case CaseColumnKind::kMetric:
    case CaseColumnKind::kObjective:
    case CaseColumnKind::kGradients:
    case CaseColumnKind::kShipFile:
      return false;
  }
  return false;
}

// Header fields are checked in order and the first fault ends the work. The width of the records
// is not checked here, since CsvReader::next() already holds them to the header's field count.
CaseTable caseTableFrom(CsvDocument document, const std::string& name,
                        const ShipDataKeyCheck& isShipKey) {
  CaseTable table;
  table.name = name;
  if (!document.ok) {
    table.ok = false;
    table.message = document.message;
    return table;
  }
  for (const CsvField& field : document.header.fields) {
    CaseColumn column;
    const std::string_view columnName = trimBlanks(field.text);
    const auto refuse = [&](const std::string& why) {
      table.ok = false;
      table.message = fieldPlace(name, field) + why;
    };
    if (columnName.empty()) {
      refuse("a column without a name");
    } else if (!caseColumnFor(columnName, isShipKey, column)) {
      refuse("unknown column '" + echoedItem(columnName) + "'" +
             didYouMean(columnName, caseColumnNames()));
    } else if (std::any_of(table.columns.begin(), table.columns.end(),
                           [&](const CaseColumn& c) { return c.name == columnName; })) {
      // Names are compared after trimming, so "gamma" and " gamma " clash; let through, the two
      // columns would set the same value twice.
      refuse("column '" + echoedItem(columnName) + "' given twice");
    }
    // refuse() cannot leave the function itself, so its outcome is tested here. Clearing the
    // columns keeps a refused table from looking half built.
    if (!table.ok) {
      table.columns.clear();
      return table;
    }
    table.columns.push_back(std::move(column));
  }
  table.records = std::move(document.records);
  return table;
}

Case caseFromFields(const std::vector<CaseColumn>& columns, const std::vector<CsvField>& fields,
                    std::size_t row, const std::string& name) {
  Case result;
  result.row = row;
  result.inputs.reserve(fields.size());
  for (std::size_t i = 0; i < columns.size() && i < fields.size(); ++i) {
    const CaseColumn& column = columns[i];
    const CsvField& field = fields[i];
    // Stored before any test, so that blank and faulty cells are kept too and inputs stays aligned
    // with the columns.
    result.inputs.push_back(field.text);
    // A blank cell leaves its optional unset, which means the default; for ship data no setting is
    // added.
    if (trimBlanks(field.text).empty()) continue;
    const auto refuse = [&](const std::string& why) {
      // Only the first fault is kept. The walk goes on after it, so the remaining cells still
      // reach inputs for the result row.
      if (result.refusal.empty())
        result.refusal = fieldPlace(name, field) + column.name + ": " + why;
    };
    std::optional<double> number;
    // kMaxPasses is left out because parseCount() reads it below, with its own message for a bad
    // value.
    if (isNumericColumn(column.kind) && column.kind != CaseColumnKind::kMaxPasses) {
      number = parseFiniteNumber(field.text);
      if (!number) {
        refuse("'" + echoedItem(field.text) + "' is not a finite number");
        continue;
      }
    }
    switch (column.kind) {
      case CaseColumnKind::kLabel:
        result.label = field.text;
        break;
      case CaseColumnKind::kStart:
        result.start[column.variable] = number;
        break;
      case CaseColumnKind::kPenalty:
        result.penalty = number;
        break;
      case CaseColumnKind::kGamma:
        result.gamma = number;
        break;
      case CaseColumnKind::kViolationTolerance:
        result.violationTolerance = number;
        break;
      case CaseColumnKind::kDirectionTolerance:
        result.directionTolerance = number;
        break;
      case CaseColumnKind::kQp:
        result.qp = wordOrDefault(field.text);
        break;
      case CaseColumnKind::kMetric:
        result.metric = wordOrDefault(field.text);
        break;
      case CaseColumnKind::kObjective:
        result.objective = wordOrDefault(field.text);
        break;
      case CaseColumnKind::kGradients:
        result.gradients = wordOrDefault(field.text);
        break;
      case CaseColumnKind::kMaxPasses:
        result.maxPasses = parseCount(field.text);
        if (!result.maxPasses) {
          refuse("'" + echoedItem(field.text) + "' is not a whole number from 0 up");
        }
        break;
      case CaseColumnKind::kShipFile:
        result.shipFile = wordOrDefault(field.text);
        break;
      case CaseColumnKind::kShipData:
        // `number` holds a value here: kShipData is a numeric kind, and a cell that did not parse
        // has already left this turn of the loop.
        result.shipData.push_back({column.name, *number});
        break;
    }
  }
  return result;
}

}  // namespace shipopt::detail
