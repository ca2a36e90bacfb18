#include "shipopt/study.h"

#include <atomic>
#include <sstream>

#include "report/run_record.h"
#include "report/sweep_rows.h"
#include "shipopt/shipopt.h"
#include "study/study_runner.h"
#include "study/sweep.h"
#include "study/number_text.h"
#include "study/sweep_case.h"

namespace shipopt {

using namespace detail;  // the façade is written in the library's own terms

namespace {

// Why the options cannot run a study, or nothing.
std::optional<Error> optionsProblem(const StudyOptions& options) {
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
  if (!error && (options.shardCount == 0 || options.shardIndex >= options.shardCount)) {
    error = Error{"the shard must be K of N shards, 0 ≤ K < N"};
  }
  return error;
}

// A case's outcome as the public face gives a run's, its message its row's.
CaseResult caseResult(const Case& c, CaseOutcome&& outcome, bool serviceYear,
                      const std::vector<CaseColumn>& columns,
                      const std::shared_ptr<const std::vector<std::string>>& names) {
  CaseResult made;
  made.row = c.row;
  made.label = c.label;
  made.serviceYear = serviceYear;
  made.inputs = c.inputs;
  made.inputColumns = names;
  made.inputValues.reserve(c.inputs.size());
  for (std::size_t k = 0; k < columns.size() && k < c.inputs.size(); ++k) {
    const std::string& text = c.inputs[k];
    CaseResult::Input cell;
    cell.blank = trimBlanks(text).empty();
    if (!cell.blank && isNumericColumn(columns[k].kind)) cell.number = parseFiniteNumber(text);
    if (cell.number) *cell.number += 0.0;  // a zero without a sign, as everywhere
    made.inputValues.push_back(cell);
  }
  if (!outcome.setup.ok) {
    made.result.status = static_cast<ExitStatus>(outcome.status);
    made.result.end = RunEnd::kBadInput;
    made.result.message = std::move(outcome.message);
    return made;
  }
  auto record = std::make_shared<RunRecord>();
  CaseSetup& setup = outcome.setup;
  record->inputs = RunInputs{std::move(setup.shipName), std::move(setup.ship), setup.problem,
                             setup.options};
  record->result = std::move(outcome.result);
  record->status = outcome.status;
  made.result = publicResult(std::move(record));
  made.result.message = std::move(outcome.message);
  return made;
}

// The ways of handing rows out: in row order from the study's writing turn (`inOrder`, or
// into StudyRows::rows when none is given), or as each is made, on its case's thread, as text
// (`asReady`) or as a typed result (`asResult`).
StudyRows runTable(std::string_view casesCsv, const std::string& name, const StudyOptions& options,
                   RowFormat format, const std::function<bool(std::string&& row)>& inOrder,
                   const std::function<bool(std::size_t row, std::string&& text)>& asReady,
                   const std::function<bool(std::size_t row, CaseResult&& result)>& asResult = {}) {
  StudyRows out;
  if (std::optional<Error> error = optionsProblem(options)) {
    out.error = error;
    return out;
  }

  const SweepDefaults defaults = sweepDefaults(options, name);

  const StudyBuild build = studyFromCsvText(casesCsv, name);
  if (!build.ok) {
    out.error = Error{build.message};
    return out;
  }
  const Study& study = build.study;
  const std::vector<CaseColumn> columns = sweepInputColumns(study);
  auto columnNames = std::make_shared<std::vector<std::string>>();
  for (const CaseColumn& column : columns) columnNames->push_back(column.name);
  const SweepRows rows(format == RowFormat::kCsv ? SweepFormat::kCsv : SweepFormat::kJsonLines,
                       options.sensitivities, options.objective == Objective::kFreightRate);
  out.header = rows.header(study);
  if (!out.header.empty() && out.header.back() == '\n') out.header.pop_back();
  // The columns of the year in service, which follow the multipliers' (never last).
  const bool serviceYear = out.header.find(",derived.power,") != std::string::npos;
  StudyRunOptions run;
  run.threads = sweepThreads(options.threads);
  run.shard = Shard{options.shardIndex, options.shardCount};
  ShipFileCache ships;
  const auto line = [&](const Case& c) {
    std::string text = rows.row(c, runCase(c, defaults, ships), columns);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  };
  StudyRunSummary summary;
  if (asReady || asResult) {
    // The rows go out from the workers; the runner's own ordered turn carries only the
    // refusal, so that it stops between cases as it does for a sink in row order.
    std::atomic<bool> refused{false};
    summary = runStudyRows(
        study, run,
        [&](const Case& c) {
          // The row's place among the shard's rows.
          const std::size_t n = (c.row - run.shard.index) / run.shard.count;
          if (refused.load()) return std::string();
          const bool taken =
              asResult ? asResult(n, caseResult(c, runCase(c, defaults, ships), serviceYear,
                                                columns, columnNames))
                       : asReady(n, line(c));
          if (!taken) refused = true;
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

StudyFileRun runStudyToFile(std::string_view casesCsv, const std::string& name,
                            const StudyOptions& options, RowFormat format,
                            const std::string& outputPath, bool resume,
                            const std::atomic<bool>* stop) {
  StudyFileRun run;
  run.error = optionsProblem(options);
  if (run.error) return run;
  SweepSettings settings;
  settings.casesText = casesCsv;
  settings.casesName = name;
  settings.defaults = options;
  settings.shard = Shard{options.shardIndex, options.shardCount};
  settings.format = format == RowFormat::kCsv ? SweepFormat::kCsv : SweepFormat::kJsonLines;
  settings.outputPath = outputPath;
  settings.resume = resume;
  settings.stop = stop;
  const SweepRows rows(settings.format, options.sensitivities);
  std::ostringstream unused;  // the rows go to the file
  const SweepStatus status = runSweep(settings, rows, nullptr, unused, nullptr);
  if (status.end == SweepEnd::kStopped) {
    run.stopped = true;
  } else if (status.end != SweepEnd::kFinished) {
    run.error = Error{status.message};
    run.outputFailed = status.end == SweepEnd::kOutputFailed;
  }
  run.cases = status.cases;
  run.reused = status.reused;
  return run;
}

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

StudyRows runStudyTableResults(
    std::string_view casesCsv, const std::string& name, const StudyOptions& options,
    const std::function<bool(std::size_t row, CaseResult&& result)>& sink) {
  return runTable(casesCsv, name, options, RowFormat::kCsv, {}, {}, sink);
}

}  // namespace shipopt
