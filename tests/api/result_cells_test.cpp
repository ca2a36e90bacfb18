// A study's typed results against its CSV rows: the table of result fields names the same
// columns as the CSV header and gives, cell for cell, the values the CSV row writes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "shipopt/shipopt.h"

namespace shipopt {
namespace {

// A CSV line's fields, quotes undone.
std::vector<std::string> fieldsOf(const std::string& line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      fields.back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

// The cells as the fields they stand for: a number by its value, the rest as text.
class Cells : public CellWriter {
 public:
  void whole(long long value) override { cells.push_back(std::to_string(value)); }
  void number(double value) override {
    numbers[cells.size()] = value;
    cells.emplace_back("<number>");
  }
  void text(std::string_view value) override { cells.emplace_back(value); }
  void truth(bool value) override { cells.emplace_back(value ? "true" : "false"); }
  void empty() override { cells.emplace_back(); }

  std::vector<std::string> cells;
  std::map<std::size_t, double> numbers;  // by cell
};

void expectRowsAgree(const std::string& table, const StudyOptions& options) {
  const StudyRows csv = runStudyTable(table, "cases", options, RowFormat::kCsv);
  ASSERT_FALSE(csv.error) << csv.error->message;
  std::vector<CaseResult> typed;
  std::mutex handing;
  const StudyRows made = runStudyTableResults(table, "cases", options,
                                              [&](std::size_t n, CaseResult&& result) {
                                                std::lock_guard<std::mutex> lock(handing);
                                                if (typed.size() <= n) typed.resize(n + 1);
                                                typed[n] = std::move(result);
                                                return true;
                                              });
  ASSERT_FALSE(made.error) << made.error->message;
  EXPECT_EQ(made.header, csv.header);
  const std::vector<std::string> header = fieldsOf(csv.header);
  const bool serviceYear = csv.header.find(",derived.power,") != std::string::npos;
  const std::vector<std::string> columns = resultColumns(options.sensitivities, serviceYear);
  ASSERT_GE(header.size(), columns.size());
  const std::size_t first = header.size() - columns.size();
  EXPECT_EQ(std::vector<std::string>(header.begin() + static_cast<std::ptrdiff_t>(first),
                                     header.end()),
            columns);
  ASSERT_EQ(typed.size(), csv.rows.size());
  for (std::size_t n = 0; n < typed.size(); ++n) {
    SCOPED_TRACE("row " + std::to_string(n));
    const std::vector<std::string> fields = fieldsOf(csv.rows[n]);
    ASSERT_EQ(fields.size(), header.size());
    EXPECT_EQ(fields[0], std::to_string(typed[n].row));
    for (std::size_t k = 0; k < typed[n].inputs.size(); ++k) {
      EXPECT_EQ(fields[1 + k], typed[n].inputs[k]);
    }
    EXPECT_EQ(typed[n].serviceYear, serviceYear);
    Cells cells;
    writeResultCells(typed[n].result, options.sensitivities, serviceYear, cells);
    ASSERT_EQ(cells.cells.size(), columns.size());
    for (std::size_t k = 0; k < columns.size(); ++k) {
      SCOPED_TRACE(columns[k]);
      const std::string& field = fields[first + k];
      if (cells.numbers.count(k)) {
        // The CSV writes the fewest digits that read back to the same double.
        EXPECT_EQ(std::strtod(field.c_str(), nullptr), cells.numbers.at(k)) << field;
      } else {
        EXPECT_EQ(field, cells.cells[k]);
      }
    }
  }
}

// Rows of every kind: the reference, a heavier ship, an impossible one (a verdict and its
// changes), the classic method, a refused case, a pass limit.
constexpr const char* kCases =
    "case,requirements.deadweight,length,qp,max_passes\n"
    "reference,,,,\n"
    "heavier,170000,,,\n"
    "impossible,175000,,,\n"
    "classic,,,branching,\n"
    "refused,-1,,,\n"
    "limited,,250,,2\n";

TEST(ResultCells, EachCellIsTheCsvRowsValue) {
  expectRowsAgree(kCases, StudyOptions{});
  StudyOptions threads;  // cases handed out from several threads at once
  threads.threads = 3;
  expectRowsAgree(kCases, threads);
  StudyOptions six;  // the constraints a problem leaves out have no cells
  six.start.constraintCount = 6;
  expectRowsAgree(kCases, six);
}

TEST(ResultCells, WithSensitivitiesEachCellIsTheCsvRowsValue) {
  StudyOptions options;
  options.sensitivities = true;
  expectRowsAgree(kCases, options);
}

// A column of the year's figures shows the year for every row, those that leave it empty too.
TEST(ResultCells, TheYearInServiceIsTheCsvRowsToo) {
  StudyOptions options;
  options.sensitivities = true;
  expectRowsAgree(
      "case,economics.fuel_price,requirements.deadweight\n"
      "priced,650,\n"
      "unpriced,,\n"
      "impossible,700,175000\n",
      options);
  options.objective = Objective::kFreightRate;
  expectRowsAgree(kCases, options);
}

TEST(ResultCells, ARefusedRunGivesItsStatusEndsAndMessageAlone) {
  Result refused = optimize(ShipData{}, Start{}, [] {
    Options options;
    options.maxPasses = -1;
    return options;
  }());
  ASSERT_EQ(refused.status, ExitStatus::kBadInput);
  Cells cells;
  writeResultCells(refused, false, false, cells);
  ASSERT_EQ(cells.cells.size(), resultColumns(false, false).size());
  EXPECT_EQ(cells.cells[0], "1");
  EXPECT_EQ(cells.cells[1], "refused");
  EXPECT_EQ(cells.cells[2], "refused");
  EXPECT_EQ(cells.cells[3], refused.message);
  for (std::size_t k = 4; k < cells.cells.size(); ++k) EXPECT_EQ(cells.cells[k], "") << k;
}

}  // namespace
}  // namespace shipopt
