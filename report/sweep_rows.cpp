#include "report/sweep_rows.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <cmath>
#include <optional>
#include <string_view>
#include <utility>

#include "descent/requirement_change.h"
#include "descent/run_status.h"
#include "report/json_result.h"
#include "report/json_text.h"
#include "report/result_fields.h"
#include "ship/constraint_table.h"
#include "ship/ship_data_file.h"
#include "ship/ship_data_keys.h"
#include "ship/ship_model.h"
#include "study/case_table.h"
#include "study/csv_writer.h"
#include "study/number_text.h"

namespace shipopt::detail {

namespace {

constexpr const char* kRefusedEnd = "refused";

// Each named as the JSON document names the same value, with a dot for each level.
constexpr const char* kResultColumns[] = {
    "status",
    "end",
    "end_reason",
    "message",
    "converged",
    "passes",
    "evaluations.objective",
    "evaluations.constraints",
    "evaluations.gradients",
    "design.length",
    "design.breadth",
    "design.depth",
    "design.block_coefficient",
    "objective",
    "building_cost.total",
    "building_cost.steel",
    "building_cost.outfit",
    "building_cost.machinery",
    "max_violation"};
constexpr std::size_t kRefusalColumns = 4;  // status, end, end_reason, message
// Then g.<id> for every constraint, then u.<id>, its multiplier.
constexpr std::size_t kAllResultColumns = std::size(kResultColumns) + 2 * kConstraintCount;
constexpr char kInputPrefix[] = "inputs.";  // as the JSON line's "inputs" holds them
constexpr char kChangePrefix[] = "changes.";  // as the verdict's "changes" holds them, by key

// A row made in place, field after field, as csvLine joins them: a vector of some fifty
// strings, most too long to be kept inside their string, cost a sweep more than writing them.
class CsvRow {
 public:
  CsvRow() { line_.reserve(kRowRoom); }
  void text(std::string_view field) {
    separate();
    appendCsvField(line_, field);
  }
  // Empty where not finite.
  void number(double value) {
    separate();
    if (std::isfinite(value)) appendNumber(line_, value);
  }
  template <class Whole>
  void whole(Whole value) {
    separate();
    char buffer[24];  // the 20 digits and sign of the longest long
    const char* end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    line_.append(buffer, static_cast<std::size_t>(end - buffer));
  }
  void empty(std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) separate();
  }
  // Never a lone empty field, which csvLine quotes: every row begins with its number.
  std::string finish() {
    line_ += '\n';
    return std::move(line_);
  }

 private:
  static constexpr std::size_t kRowRoom = 1024;  // a case's row with every constraint: ~800 B
  void separate() {
    if (started_) line_ += ',';
    started_ = true;
  }
  std::string line_;
  bool started_ = false;
};

// A column that sets a figure of the year in service: such a study shows that year.
bool namesServiceYearFigure(std::string_view column) {
  const std::size_t dot = column.find('.');
  return dot != std::string_view::npos && isServiceYearKey(column.substr(0, dot));
}

}  // namespace

namespace {

// The year in service's columns, as the JSON document's "derived" names them.
constexpr const char* kPowerColumn = "derived.power";
constexpr std::size_t kServiceYearColumns = 2 + std::size(kServiceYearNames);  // power, rating

void appendResultColumnNames(std::vector<std::string>& names, bool sensitivities,
                             bool serviceYear) {
  names.insert(names.end(), std::begin(kResultColumns), std::end(kResultColumns));
  for (const char* quantity : {"g.", "u."}) {
    for (int j = 0; j < kConstraintCount; ++j) names.push_back(quantity + std::string(constraintId(j)));
  }
  if (serviceYear) {
    names.emplace_back(kPowerColumn);
    for (const ServiceYearName& quantity : kServiceYearNames) {
      names.push_back(std::string("derived.") + quantity.name);
    }
    names.push_back(std::string("derived.") + kCiiRatingName);
  }
  if (sensitivities) {
    const std::vector<std::string>& keys = sensitivityKeys(serviceYear);
    for (const std::string& key : keys) names.push_back("d_objective." + key);
    for (const std::string& key : keys) names.push_back("d_building_cost." + key);
  }
  // Last, so that every column before them stays where it was.
  for (const std::string& key : changeKeys()) names.push_back(kChangePrefix + key);
}

// The value each key must change to alone for an impossible ship to become possible, under
// the header's keys; empty where the run has no verdict, or no value of the key will do.
void appendChanges(const OptimizeResult* r, CsvRow& row) {
  for (const std::string& key : changeKeys()) {
    double to = std::numeric_limits<double>::quiet_NaN();
    if (r != nullptr && r->verdict) {
      for (const RequirementChange& change : r->verdict->changes) {
        if (change.key == key) to = change.to;
      }
    }
    row.number(to);
  }
}

// A run's sensitivity fields, as many as the header names, empty where it has none.
void appendSensitivities(const OptimizeResult* r, bool serviceYear, CsvRow& row) {
  const std::size_t count = sensitivityKeys(serviceYear).size();
  if (r == nullptr || !r->sensitivities || !r->sensitivities->ok() ||
      r->sensitivities->entries.size() != count) {
    row.empty(2 * count);
    return;
  }
  for (const Sensitivity& entry : r->sensitivities->entries) row.number(entry.objective);
  for (const Sensitivity& entry : r->sensitivities->entries) row.number(entry.buildingCost);
}

// The result fields of a run (`r`), or of one refused before it ran (none).
void appendResultFields(const OptimizeResult* r, int status, const std::string& message,
                        bool sensitivities, bool serviceYear, CsvRow& row) {
  row.whole(status);
  if (r == nullptr) {
    row.text(kRefusedEnd);
    row.text(kRefusedEnd);
    row.text(message);
    row.empty(kAllResultColumns - kRefusalColumns);
    if (serviceYear) row.empty(kServiceYearColumns);
    if (sensitivities) appendSensitivities(nullptr, serviceYear, row);
    appendChanges(nullptr, row);
    return;
  }
  row.text(runEndText(r->end));
  row.text(runEndName(r->end));
  row.text(message);
  const OptimizeResult& run = *r;
  row.text(run.converged ? "true" : "false");
  row.whole(run.passes);
  row.whole(run.evaluations.objective);
  row.whole(run.evaluations.constraints);
  row.whole(run.evaluations.gradients);
  for (double x : run.design) row.number(x);
  row.number(run.objective);
  row.number(run.cost.building());
  row.number(run.cost.steel);
  row.number(run.cost.outfit);
  row.number(run.cost.machinery);
  row.number(reportedViolation(run.constraints, run.constraintCount));
  // A constraint the problem leaves out has no value, and one that no subproblem has seen (a
  // run that ended before its first direction) no multiplier.
  for (int j = 0; j < kConstraintCount; ++j) {
    if (j < run.constraintCount) {
      row.number(run.constraints[j]);
    } else {
      row.empty(1);
    }
  }
  const int known = std::min(run.constraintCount, static_cast<int>(run.multipliers.size()));
  for (int j = 0; j < kConstraintCount; ++j) {
    if (j < known) {
      row.number(run.multipliers[j]);
    } else {
      row.empty(1);
    }
  }
  if (serviceYear) {
    row.number(run.derived.power);
    for (const ServiceYearName& quantity : kServiceYearNames) {
      row.number(run.derived.year.*quantity.field);
    }
    row.text(std::string_view(&run.derived.ciiRating, 1));
  }
  if (sensitivities) appendSensitivities(r, serviceYear, row);
  appendChanges(r, row);
}

}  // namespace

std::string sweepCsvHeader(const std::vector<std::string>& inputColumns, bool sensitivities,
                           bool serviceYear) {
  std::vector<std::string> names{"row"};
  for (const std::string& input : inputColumns) names.push_back(kInputPrefix + input);
  appendResultColumnNames(names, sensitivities, serviceYear);
  return csvLine(names);
}

std::string sweepCsvRow(const Case& c, const CaseOutcome& outcome, bool sensitivities,
                        bool serviceYear) {
  CsvRow row;
  row.whole(c.row);
  for (const std::string& input : c.inputs) row.text(input);
  appendResultFields(outcome.setup.ok ? &outcome.result : nullptr, outcome.status,
                     outcome.message, sensitivities, serviceYear, row);
  return row.finish();
}

std::string resultCsvHeader(bool sensitivities, bool serviceYear) {
  std::vector<std::string> names;
  appendResultColumnNames(names, sensitivities, serviceYear);
  std::string line = csvLine(names);
  line.pop_back();
  return line;
}

std::string resultCsvRow(const OptimizeResult* result, int status, const std::string& message,
                         bool sensitivities, bool serviceYear) {
  CsvRow row;
  appendResultFields(result, status, message, sensitivities, serviceYear, row);
  std::string line = row.finish();
  line.pop_back();
  return line;
}

std::string sweepJsonLine(const Case& c, const CaseOutcome& outcome,
                          const std::vector<CaseColumn>& inputColumns) {
  constexpr std::size_t kLineRoom = 4096;  // a case's line with all fourteen constraints: ~3 kB
  JsonText out(-1, kLineRoom);
  out.beginObject();
  out.key("row");
  out.value(c.row);
  out.key("case");
  if (c.label.empty()) {
    out.null();
  } else {
    out.value(c.label);
  }
  if (outcome.setup.ok) {
    const CaseSetup& setup = outcome.setup;
    const RunInputs inputs{setup.shipName, setup.ship, setup.problem, setup.options};
    writeResultFields(out, outcome.result, inputs, outcome.status, outcome.message);
  } else {
    out.key("status");
    out.value(outcome.status);
    out.key("end");
    out.plainValue(kRefusedEnd);
    out.key("end_reason");
    out.plainValue(kRefusedEnd);
    out.key("message");
    out.value(outcome.message);
  }
  out.key("inputs");
  out.beginObject();
  for (std::size_t k = 0; k < inputColumns.size() && k < c.inputs.size(); ++k) {
    const std::string& text = c.inputs[k];
    const CaseColumn& column = inputColumns[k];
    const std::optional<double> number =
        isNumericColumn(column.kind) ? parseFiniteNumber(text) : std::nullopt;
    out.key(column.name);
    if (trimBlanks(text).empty()) {
      out.null();
    } else if (number) {
      out.value(*number + 0.0);  // a zero without a sign, as everywhere
    } else {
      out.value(text);
    }
  }
  out.endObject();
  out.endObject();
  out.endLine();
  return out.take();
}

std::string SweepRows::header(const Study& study) const {
  if (format_ != SweepFormat::kCsv) return {};
  bool serviceYear = serviceYear_;
  for (const std::string& column : study.inputColumns()) {
    serviceYear = serviceYear || namesServiceYearFigure(column);
  }
  return sweepCsvHeader(study.inputColumns(), sensitivities_, serviceYear);
}

std::string SweepRows::row(const Case& c, const CaseOutcome& outcome,
                           const std::vector<CaseColumn>& columns) const {
  if (format_ != SweepFormat::kCsv) return sweepJsonLine(c, outcome, columns);
  bool serviceYear = serviceYear_;
  for (const CaseColumn& column : columns) {
    serviceYear = serviceYear || namesServiceYearFigure(column.name);
  }
  return sweepCsvRow(c, outcome, sensitivities_, serviceYear);
}

}  // namespace shipopt::detail
