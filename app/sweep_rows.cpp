/*
 * Runs one case and writes its outcome as a CSV row or a JSON line. runCase() sets the case up,
 * optimizes it if the setup succeeded, and puts either ending into one CaseOutcome, which the row
 * functions only read. A refused setup has no run behind it, so they test setup.ok before using
 * the result. The CSV header and rows share one column order: row number, inputs, result columns,
 * then the optional sensitivities.
 */
#include "app/sweep_rows.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "app/json_result.h"
#include "app/run.h"
#include "ship/constraint_table.h"
#include "ship/ship_data_file.h"
#include "study/case_table.h"
#include "study/csv_writer.h"
#include "study/number_text.h"

namespace shipopt {

namespace {

constexpr const char* kRefusedEnd = "refused";

// sweepCsvRow() pushes its values in this order without naming them, so a name added, removed or
// moved here needs the same change there.
constexpr const char* kResultColumns[] = {
    "status",
    "end",
    "end_reason",
    "message",
    "passes",
    "objective_evaluations",
    "constraint_evaluations",
    "design_length",
    "design_breadth",
    "design_depth",
    "design_block_coefficient",
    "objective_value",
    "building_cost",
    "steel_cost",
    "outfit_cost",
    "machinery_cost",
    "max_violation",
    "active",
    "multipliers"};
constexpr std::size_t kRefusalColumns = 4;  // status, end, end_reason, message

// NaN and the infinities become an empty field.
std::string numberField(double value) { return std::isfinite(value) ? formatNumber(value) : ""; }

// A sweep's observer: keeps the run's first warning for its row, where a line on standard
// error would not say which case it came from.
class CaseObserver : public RunObserver {
 public:
  void onWarning(const std::string& text) override {
    if (warning_.empty()) warning_ = text;
  }
  const std::string& warning() const { return warning_; }

 private:
  std::string warning_;
};

}  // namespace

CaseOutcome runCase(const Case& c, const SweepDefaults& defaults, ShipFileCache& ships) {
  CaseOutcome outcome;
  outcome.setup = setUpCase(c, defaults, ships);
  // A refused case returns before the optimizer is called, and its result stays as
  // default-constructed.
  if (!outcome.setup.ok) {
    outcome.status = kExitBadInput;
    outcome.message = outcome.setup.message;
    return outcome;
  }
  CaseObserver observer;
  outcome.result =
      optimize(outcome.setup.ship, outcome.setup.problem, outcome.setup.options, &observer);
  outcome.status = exitStatusFor(outcome.result.end);
  outcome.message = outcome.result.message;
  // The warning is added to the run's own message, so both output formats carry it without a
  // column of its own.
  if (!observer.warning().empty()) outcome.message += "; warning: " + observer.warning();
  return outcome;
}

std::vector<CaseColumn> sweepInputColumns(const Study& study) {
  const std::vector<std::string>& names = study.inputColumns();
  // The columns keep the order of the names, because sweepJsonLine() pairs them with a case's
  // inputs by index.
  std::vector<CaseColumn> columns(names.size());
  for (std::size_t k = 0; k < names.size(); ++k) caseColumnFor(names[k], isShipDataKey, columns[k]);
  return columns;
}

std::string sweepCsvHeader(const std::vector<std::string>& inputColumns, bool sensitivities) {
  std::vector<std::string> names{"row"};
  names.insert(names.end(), inputColumns.begin(), inputColumns.end());
  names.insert(names.end(), std::begin(kResultColumns), std::end(kResultColumns));
  if (sensitivities) {
    const std::vector<std::string> keys = shipDataKeys();
    // The two groups are not interleaved: keys a and b give d_objective.a, d_objective.b,
    // d_building_cost.a, d_building_cost.b. appendSensitivities() loops twice to match.
    for (const std::string& key : keys) names.push_back("d_objective." + key);
    for (const std::string& key : keys) names.push_back("d_building_cost." + key);
  }
  return csvLine(names);
}

namespace {

// The case's sensitivity fields, as many as the header names, empty where it has none.
void appendSensitivities(const CaseOutcome& outcome, std::vector<std::string>& fields) {
  const std::size_t count = shipDataKeys().size();
  const std::optional<Sensitivities>& s = outcome.result.sensitivities;
  // A number of entries other than the number of keys would shift values under the wrong names, so
  // such a result is treated as having none.
  if (!outcome.setup.ok || !s || !s->ok() || s->entries.size() != count) {
    fields.resize(fields.size() + 2 * count);
    return;
  }
  for (const Sensitivity& entry : s->entries) fields.push_back(numberField(entry.objective));
  for (const Sensitivity& entry : s->entries) fields.push_back(numberField(entry.buildingCost));
}

}  // namespace

std::string sweepCsvRow(const Case& c, const CaseOutcome& outcome, bool sensitivities) {
  std::vector<std::string> fields{std::to_string(c.row)};
  fields.insert(fields.end(), c.inputs.begin(), c.inputs.end());
  fields.push_back(std::to_string(outcome.status));
  if (!outcome.setup.ok) {
    fields.push_back(kRefusedEnd);
    fields.push_back(kRefusedEnd);
    fields.push_back(outcome.message);
    // Four of the 19 result columns are filled by now, so this adds 15 empty fields. The row keeps
    // the header's width and any sensitivity fields start in their proper place.
    fields.resize(fields.size() + std::size(kResultColumns) - kRefusalColumns);
    if (sensitivities) appendSensitivities(outcome, fields);
    return csvLine(fields);
  }
  const OptimizeResult& r = outcome.result;
  fields.push_back(runEndText(r.end));
  fields.push_back(runEndName(r.end));
  fields.push_back(outcome.message);
  fields.push_back(std::to_string(r.passes));
  fields.push_back(std::to_string(r.evaluations.objective));
  fields.push_back(std::to_string(r.evaluations.constraints));
  // One field for each of the four design_ columns, in the order of the design's elements.
  for (double x : r.design) fields.push_back(numberField(x));
  fields.push_back(numberField(r.objective));
  fields.push_back(numberField(r.cost.building()));
  fields.push_back(numberField(r.cost.steel));
  fields.push_back(numberField(r.cost.outfit));
  fields.push_back(numberField(r.cost.machinery));
  // Starting from 0 makes a design that meets every constraint report 0 and not a negative number.
  // Values of -2, 0.3, NaN and 5 take it through 0, 0.3, NaN and NaN, since no comparison with NaN
  // is true; numberField() then leaves the column empty.
  double violation = 0.0;
  std::string active;
  std::string multipliers;
  // A run that ended before its first subproblem gave a direction has no multipliers.
  const bool known = static_cast<int>(r.multipliers.size()) >= r.constraintCount;
  for (int j = 0; j < r.constraintCount; ++j) {
    const double g = r.constraints[j];
    if (std::isnan(g) || g > violation) violation = g;  // once NaN, NaN stays
    // Written as a negated <= so that a NaN constraint is skipped too; a plain > would let it
    // through as active.
    if (!(std::fabs(g) <= kActiveTolerance)) continue;
    // The separator is chosen before the index is appended and serves both lists, so their entries
    // correspond by position: with constraints 2 and 5 active, `active` is "2 5" and the second
    // multiplier belongs to constraint 5.
    const char* gap = active.empty() ? "" : " ";
    active += gap + std::to_string(j);
    if (known) multipliers += gap + numberField(r.multipliers[j]);
  }
  fields.push_back(numberField(violation));
  fields.push_back(active);
  fields.push_back(multipliers);
  if (sensitivities) appendSensitivities(outcome, fields);
  return csvLine(fields);
}

std::string sweepJsonLine(const Case& c, const CaseOutcome& outcome,
                          const std::vector<CaseColumn>& inputColumns) {
  using Json = nlohmann::ordered_json;
  Json line = {{"row", c.row}, {"case", c.label.empty() ? Json(nullptr) : Json(c.label)}};
  if (outcome.setup.ok) {
    const CaseSetup& setup = outcome.setup;
    const RunInputs inputs{setup.shipName, setup.ship, setup.problem, setup.options};
    Json document = resultDocument(outcome.result, inputs, outcome.status);
    // The document's members are moved to the top level of the line, behind row and case, and
    // ordered_json keeps them in that order.
    for (auto& [key, value] : document.items()) line[key] = std::move(value);
    // Set after the members are moved in, so that the outcome's text, with any warning, replaces a
    // message the document may hold.
    line["message"] = outcome.message;
  } else {
    line["status"] = outcome.status;
    line["end"] = kRefusedEnd;
    line["end_reason"] = kRefusedEnd;
    line["message"] = outcome.message;
  }
  Json inputs = Json::object();
  for (std::size_t k = 0; k < inputColumns.size() && k < c.inputs.size(); ++k) {
    const std::string& text = c.inputs[k];
    const CaseColumn& column = inputColumns[k];
    // Only a numeric column is parsed. There "12.5" becomes the number 12.5, a blank becomes null,
    // and text that does not parse is kept as a string, so a refused case still shows what was
    // given.
    const std::optional<double> number =
        isNumericColumn(column.kind) ? parseFiniteNumber(text) : std::nullopt;
    if (trimBlanks(text).empty()) {
      inputs[column.name] = nullptr;
    } else if (number) {
      inputs[column.name] = *number;
    } else {
      inputs[column.name] = text;
    }
  }
  line["inputs"] = std::move(inputs);
  return documentText(line) + "\n";
}

}  // namespace shipopt
