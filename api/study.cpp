#include "shipopt/study.h"

#include "report/sweep_rows.h"
#include "shipopt/shipopt.h"
#include "study/csv_reader.h"
#include "study/study_runner.h"
#include "study/sweep_case.h"

namespace shipopt {

using namespace detail;  // the façade is written in the library's own terms

StudyRows runStudyTable(std::string_view casesCsv, const std::string& name,
                        const StudyOptions& options, RowFormat format,
                        const std::function<bool(std::string&& row)>& sink) {
  StudyRows out;
  std::optional<Error> error = validateShipData(options.ship);
  if (!error) error = options.start.validate();
  if (!error) {
    // Every case's options as one run's, for the rules a run holds them to: a metric left to
    // the method is the method's own, which always serves it.
    Options run;
    run.method = options.method;
    run.metric = options.metric.value_or(Metric::kIdentity);
    run.gradients = options.gradients;
    run.maxPasses = options.maxPasses;
    error = run.validate();
  }
  if (!error && options.threads < 0) error = Error{"the thread count must not be negative"};
  if (error) {
    out.error = error;
    return out;
  }

  const SweepDefaults defaults = sweepDefaults(options, name);

  const StudyBuild build = studyFromTable(caseTableFrom(parseCsv(casesCsv, name), name));
  if (!build.ok) {
    out.error = Error{build.message};
    return out;
  }
  const Study& study = build.study;
  const std::vector<CaseColumn> columns = sweepInputColumns(study);
  const SweepRows rows(format == RowFormat::kCsv ? SweepFormat::kCsv : SweepFormat::kJsonLines,
                       options.sensitivities);
  out.header = rows.header(study);
  if (!out.header.empty() && out.header.back() == '\n') out.header.pop_back();
  StudyRunOptions run;
  run.threads = sweepThreads(options.threads);
  ShipFileCache ships;
  const StudyRunSummary summary = runStudy(
      study, run, [&](const Case& c) { return runCase(c, defaults, ships); },
      [&](const Case& c, const CaseOutcome& outcome) { return rows.row(c, outcome, columns); },
      // Rows come here in row order, one at a time: a refusal stops the runner between cases.
      [&](const std::string& row) {
        std::string line = row;
        if (!line.empty() && line.back() == '\n') line.pop_back();
        if (sink) return sink(std::move(line));
        out.rows.push_back(std::move(line));
        return true;
      });
  out.cancelled = summary.outputFailed;
  return out;
}

}  // namespace shipopt
