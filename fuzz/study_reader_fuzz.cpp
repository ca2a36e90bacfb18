// Any bytes as a study's cases file: the CSV reader and the case table either refuse the
// file with "cases.csv:LINE:COLUMN: why", or give a study whose every case is built, set up
// for a run (ship data cells merged and checked, words and counts read) or refused with a
// message naming the file. A case's ship file cell is not read here: the fuzzer names no
// files on the disk.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "study/sweep_case.h"
#include "study/case_table.h"
#include "study/csv_reader.h"
#include "study/study.h"

namespace {

constexpr std::size_t kCasesSetUp = 200;  // enough to reach every kind of cell, and quick
const std::string kName = "cases.csv";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace shipopt;
  using namespace shipopt::detail;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CsvDocument document = parseCsv(text, kName);
  if (!document.ok) {
    if (document.message.rfind(kName + ":", 0) != 0 || !document.records.empty()) std::abort();
    return 0;
  }
  for (const CsvRecord& record : document.records) {
    if (record.fields.size() != document.header.fields.size()) std::abort();
  }
  const StudyBuild build = studyFromTable(caseTableFrom(std::move(document), kName));
  if (!build.ok) {
    if (build.message.rfind(kName + ":", 0) != 0) std::abort();
    return 0;
  }
  const Study& study = build.study;
  SweepDefaults defaults;
  defaults.studyName = kName;
  ShipFileCache ships;
  for (std::size_t row = 0; row < std::min(study.size(), kCasesSetUp); ++row) {
    const Case c = study.caseAt(row);
    if (c.inputs.size() != study.inputColumns().size()) std::abort();
    if (c.shipFile) continue;
    const CaseSetup setup = setUpCase(c, defaults, ships);
    if (!setup.ok && setup.message.rfind(kName + ":", 0) != 0) std::abort();
    if (setup.ok && !shipDataProblem(setup.ship).empty()) std::abort();
  }
  return 0;
}
