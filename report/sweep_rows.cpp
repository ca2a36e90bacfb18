#include "report/sweep_rows.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <utility>

#include "descent/run_status.h"
#include "report/json_result.h"
#include "report/json_text.h"
#include "report/result_fields.h"
#include "ship/ship_data_keys.h"
#include "study/case_table.h"
#include "study/csv_writer.h"
#include "study/number_text.h"

namespace shipopt::detail {

namespace {

constexpr const char* kRefusedEnd = "refused";
constexpr char kInputPrefix[] = "inputs.";  // as the JSON line's "inputs" holds them

// A row made in place, field after field, as csvLine joins them: a vector of some fifty
// strings, most too long to be kept inside their string, cost a sweep more than writing them.
// The table of result fields writes its cells into it as into any other CellWriter.
class CsvRow final : public CellWriter {
 public:
  CsvRow() { line_.reserve(kRowRoom); }
  void text(std::string_view field) override {
    separate();
    appendCsvField(line_, field);
  }
  // Empty where not finite.
  void number(double value) override {
    separate();
    if (std::isfinite(value)) appendNumber(line_, value);
  }
  void whole(long long value) override {
    separate();
    char buffer[24];  // the 19 digits and sign of the longest long long
    const char* end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    line_.append(buffer, static_cast<std::size_t>(end - buffer));
  }
  void truth(bool value) override { text(value ? "true" : "false"); }
  void empty() override { separate(); }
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

void appendResultColumnNames(std::vector<std::string>& names, bool sensitivities,
                             bool serviceYear) {
  for (const ResultField& field : resultFields()) {
    if (!isShown(field, sensitivities, serviceYear)) continue;
    for (std::string& name : field.names(serviceYear)) names.push_back(std::move(name));
  }
}

// The result fields of a run (`r`), or of one refused before it ran (none).
void appendResultFields(const OptimizeResult* r, int status, const std::string& message,
                        bool sensitivities, bool serviceYear, CsvRow& row) {
  const FieldSource source{r, status, message};
  const std::vector<ResultField>& fields = resultFields();
  for (std::size_t k = 0; k < fields.size(); ++k) {
    const ResultField& field = fields[k];
    if (!isShown(field, sensitivities, serviceYear)) continue;
    if (r != nullptr || k < kRefusalFields) {
      field.read(source, serviceYear, row);
    } else {
      for (std::size_t n = field.width(serviceYear); n > 0; --n) row.empty();
    }
  }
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
