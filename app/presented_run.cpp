#include "app/presented_run.h"

#include <cerrno>
#include <cstring>
#include <memory>

#include "files/flush_error.h"
#include "files/same_file.h"
#include "format/printable_text.h"
#include "report/run_record.h"
#include "shipopt/shipopt.h"

namespace shipopt::detail {

namespace {

constexpr char kBuiltInShipName[] = "built-in";
constexpr int kJsonIndent = 2;  // a document for people as much as for scripts

// What a run watches while it goes: the classic text (none for JSON), the history file and
// the warnings for the user. A failed write stops the run: computing on would only fill a disk
// that refuses the results.
class RunListing : public Observer {
 public:
  RunListing(const shipopt::ClassicText& console, shipopt::ClassicText* text,
             shipopt::HistoryFile* history, const RunTell& tell)
      : console_(&console), text_(text), history_(history), tell_(&tell) {}

  bool onPass(const PassInfo& pass) override {
    if (text_ != nullptr) text_->writePass(pass);
    if (history_ != nullptr && !history_->write(pass)) outputFailed_ = true;
    if (!console_->good()) outputFailed_ = true;
    return !outputFailed_;
  }

  void onWarning(const std::string& text) override { (*tell_)("warning: " + text); }

  bool outputFailed() const { return outputFailed_; }

 private:
  const shipopt::ClassicText* console_;
  shipopt::ClassicText* text_;
  shipopt::HistoryFile* history_;
  const RunTell* tell_;
  bool outputFailed_ = false;
};

RunStatus refused(std::string message) { return {kExitBadInput, std::move(message)}; }

RunStatus cannotWrite(const std::string& what, int error) {
  return {kExitOutputFailed, "cannot write " + printableText(what) + ": " + std::strerror(error)};
}

// An output that is not written this run.
const std::string kNoPath;

// Why an output of the run would destroy an input or another output when truncated, or empty.
std::string overwrites(const RunSettings& settings) {
  const bool writesDump =
      settings.options.method == SubproblemMethod::kBranching && !settings.dumpPath.empty();
  const struct {
    const std::string& path;
    const char* option;
  } outputs[] = {{settings.historyPath, "--history"},
                 {settings.plotPath, "--plot"},
                 {writesDump ? settings.dumpPath : kNoPath, "--dump"}};
  const struct {
    bool used;
    const std::string& path;
    const char* role;
  } others[] = {{!settings.problem, settings.problemFile, "the problem file"},
                {writesDump, settings.dumpPath, "the tableau file"},
                {!settings.shipFile.empty(), settings.shipFile, "the ship data file"},
                {!settings.historyPath.empty(), settings.historyPath, "the history file"}};
  for (const auto& output : outputs) {
    if (output.path.empty()) continue;
    for (const auto& other : others) {
      if (other.used && &other.path != &output.path && namesSameFile(output.path, other.path)) {
        return std::string(output.option) + "=" + printableText(output.path) +
               " would overwrite " + other.role + " " + printableText(other.path);
      }
    }
  }
  return {};
}

// The run the settings ask for, from a ship that its file has already checked.
RunRequest requestFor(const RunSettings& settings, Ship ship, const Problem& problem,
                      const std::string& shipName) {
  RunRequest request;
  request.ship = std::move(ship);
  request.start = problem;
  request.shipStart = false;  // `problem` holds the ship's own start where one was asked for
  request.options = settings.options;
  request.options.shipName = shipName;
  request.tableauDump = settings.dumpPath;
  request.searchLimits.maxGenerations = settings.limits.maxGenerations;
  request.searchLimits.maxMatrices = settings.limits.maxMatrices;
  return request;
}

}  // namespace

RunStatus presentRun(const RunSettings& settings, RunPicture* picture, std::ostream& out,
                     const RunTell& tell, const OutputTerminal& terminal) {
  ShipData ship;
  if (!settings.shipFile.empty()) {
    const ShipDataLoad load = loadShipDataFile(settings.shipFile);
    if (!load.ok) return refused(printableText(load.message));
    ship = load.data;
  }
  const std::string overwritten = overwrites(settings);
  if (!overwritten.empty()) return refused(overwritten);
  ProblemRead read = settings.problem ? ProblemRead{true, *settings.problem, {}}
                                      : readProblemFile(settings.problemFile);
  if (!read.ok) return refused(printableText(read.message));
  if (settings.problem && settings.shipStart) {
    read.problem.design = shipopt::defaultStart(ship).design;
  }
  RunPicture* const drawn = settings.plotPath.empty() ? nullptr : picture;
  if (drawn != nullptr) {
    const std::string why = drawn->plan(settings.plotPath);
    if (!why.empty()) return refused(printableText(why));
  }
  shipopt::HistoryFile history;
  if (!settings.historyPath.empty()) {
    if (!history.open(settings.historyPath)) {
      return refused("cannot write " + printableText(settings.historyPath) + ": " +
                     std::strerror(history.error()));
    }
    if (!history.writeHeader(settings.options.method) ||
        !history.writeStart(ship, read.problem, settings.options.objective)) {
      return cannotWrite(settings.historyPath, history.error());
    }
  }

  const std::string shipName = settings.shipFile.empty() ? kBuiltInShipName : settings.shipFile;
  ShipMade made = makeShip(std::move(ship));
  if (!made.ship) return refused(printableText(made.error->message));
  // Standard output's failures are told by the classic text's stream, which the JSON document
  // and the designer's report leave unwritten.
  shipopt::ClassicText text(out, encodingFor(settings.encoding, terminal));
  const shipopt::ClassicText& console = text;
  const bool json = settings.format == OutputFormat::kJson;
  const bool designer = settings.format == OutputFormat::kDesigner;
  RunListing listing(console, json || designer ? nullptr : &text,
                     settings.historyPath.empty() ? nullptr : &history, tell);
  Result run = optimize(requestFor(settings, std::move(*made.ship), read.problem, shipName),
                        &listing);
  if (run.status == ExitStatus::kBadInput) return refused(printableText(run.message));
  const int status = exitCode(run.status);
  // A run that its own outputs stopped says so, and its document ends with status 4: the
  // record behind the result is copied to say it, which only a failed output pays for.
  const bool stoppedByOutput = run.end == RunEnd::kStopped && listing.outputFailed();
  if (stoppedByOutput || (json && history.error() != 0)) {
    auto record = std::make_shared<RunRecord>(*run.record);
    if (stoppedByOutput) record->result.message = "an output could not be written";
    if (history.error() != 0) record->status = kExitOutputFailed;
    run = publicResult(std::move(record));
  }
  const OptimizeResult& result = run.record->result;

  int documentError = 0;  // of the document's insertion, whose failed flush sets no errno
  if (json) {
    if (console.good()) {
      // A history that has already failed makes the run's status 4, and the document says so.
      errno = 0;
      out << jsonDocument(run, kJsonIndent) << '\n';
      if (!out.good()) documentError = errno;
    }
  } else if (designer) {
    shipopt::writeDesignerReport(run, out, settings.allSensitivities);
  } else {
    text.writeEnd(run);
  }
  // A branching run that stopped moving keeps the classic output and status, and says here
  // that it did not converge.
  if (status == kExitCannotContinue || status == kExitInfeasible ||
      result.end == RunEnd::kStalled) {
    tell(result.message);
  }
  if (settings.report && console.good()) {
    shipopt::writeRunReport(run, out);
    out << "\n";
    shipopt::writeDesignerReport(run, out, settings.allSensitivities);
  }
  if (const int error =
          flushError(out, console.error() != 0 ? console.error() : documentError)) {
    return cannotWrite("standard output", error);
  }
  if (history.error() != 0) return cannotWrite(settings.historyPath, history.error());
  // Drawn from the result once the run's own output is complete, which it then keeps.
  if (drawn != nullptr) {
    std::string failure =
        drawn->draw(run.record->inputs.ship, read.problem, settings.options.objective, result);
    for (const std::string& note : drawn->notes()) tell(printableText(note));
    if (!failure.empty()) return {kExitOutputFailed, std::move(failure)};
  }
  return {status, {}};
}

}  // namespace shipopt::detail
