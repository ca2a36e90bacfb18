#include "shipopt/study.h"

#include <atomic>

#include "report/sweep_rows.h"
#include "shipopt/shipopt.h"
#include "study/csv_reader.h"
#include "study/study_runner.h"
#include "study/sweep_case.h"

namespace shipopt {

using namespace detail;  // the façade is written in the library's own terms

namespace {

// Both ways of handing rows out: in row order from the study's writing turn (`inOrder`, or
// into StudyRows::rows when neither is given), or as each is made, on its case's thread.
StudyRows runTable(std::string_view casesCsv, const std::string& name, const StudyOptions& options,
                   RowFormat format, const std::function<bool(std::string&& row)>& inOrder,
                   const std::function<bool(std::size_t row, std::string&& text)>& asReady) {
  StudyRows out;
  std::optional<Error> error = validateShipData(options.ship);
  if (!error) error = options.start.validate();
  if (!error) {
    // Every case's options as one run's, for the rules a run holds them to: a metric or
    // gradients left to the method are the method's own, which always serve it.
    Options run;
    run.method = options.method;
    run.metric = options.metric;
    run.objective = options.objective;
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
  const auto line = [&](const Case& c) {
    std::string text = rows.row(c, runCase(c, defaults, ships), columns);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  };
  StudyRunSummary summary;
  if (asReady) {
    // The rows go out from the workers; the runner's own ordered turn carries only the
    // refusal, so that it stops between cases as it does for a sink in row order.
    std::atomic<bool> refused{false};
    summary = runStudyRows(
        study, run,
        [&](const Case& c) {
          if (!refused.load() && !asReady(c.row, line(c))) refused = true;
          return std::string();
        },
        [&](const std::string&) { return !refused.load(); });
  } else {
    summary = runStudyRows(study, run, line,
                           // Rows come here in row order, one at a time: a refusal stops the runner
                           // between cases.
                           [&](const std::string& row) {
                             std::string text = row;
                             if (inOrder) return inOrder(std::move(text));
                             out.rows.push_back(std::move(text));
                             return true;
                           });
  }
  out.cancelled = summary.outputFailed;
  return out;
}

}  // namespace

StudyRows runStudyTable(std::string_view casesCsv, const std::string& name,
                        const StudyOptions& options, RowFormat format,
                        const std::function<bool(std::string&& row)>& sink) {
  return runTable(casesCsv, name, options, format, sink, {});
}

StudyRows runStudyTableAsReady(
    std::string_view casesCsv, const std::string& name, const StudyOptions& options,
    RowFormat format, const std::function<bool(std::size_t row, std::string&& text)>& sink) {
  return runTable(casesCsv, name, options, format, {}, sink);
}

}  // namespace shipopt
