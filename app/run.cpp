#include "app/run.h"

#include <cerrno>
#include <cstring>

#include "report/classic_text.h"
#include "app/command_line.h"
#include "report/history_file.h"
#include "plot/run_plot.h"
#include "report/json_result.h"
#include "report/run_report.h"
#include "format/formatted_stream.h"
#include "files/same_file.h"
#include "format/printable_text.h"
#include "optimizer/objective_function.h"
#include "ship/constraint_table.h"
#include "ship/ship_model.h"
#include "plot/plot_target.h"
#include "plot/sweep_picture_file.h"
#include "report/sweep_rows.h"
#include "study/progress_line.h"
#include "study/sweep.h"

namespace shipopt {

namespace {

constexpr char kProgramPrefix[] = "shipopt: ";
constexpr char kBuiltInShipName[] = "built-in";
constexpr int kJsonIndent = 2;  // a document for people as much as for scripts

// What the command line watches during a run: the classic text (none for JSON), the history
// file and the warnings on standard error. A failed write stops the run: computing on would only fill a
// disk that refuses the results.
class ConsoleObserver : public RunObserver {
 public:
  ConsoleObserver(FormattedStream& console, ClassicText* text, HistoryFile* history,
                  std::ostream& err)
      : console_(&console), text_(text), history_(history), err_(&err) {}

  Next onPass(const PassRecord& record) override {
    if (text_ != nullptr) text_->writePass(record);
    if (history_ != nullptr && !history_->write(record)) outputFailed_ = true;
    if (!console_->good()) outputFailed_ = true;
    return outputFailed_ ? Next::kStop : Next::kContinue;
  }

  void onWarning(const std::string& text) override {
    *err_ << kProgramPrefix << "warning: " << text << '\n' << std::flush;
  }

  bool outputFailed() const { return outputFailed_; }

 private:
  FormattedStream* console_;
  ClassicText* text_;
  HistoryFile* history_;
  std::ostream* err_;
  bool outputFailed_ = false;
};

// The history's pass 0: the start as the first pass will see it, before any step was taken.
PassRecord startRecord(const ShipData& ship, const Problem& problem, Objective objective) {
  const ShipModel model(ship);
  ConstraintValues g{};
  model.constraints(problem.start, g);
  PassRecord record;
  record.pass = 0;
  record.design = problem.start;
  record.objective = ObjectiveFunction(model, objective)(problem.start);
  record.maxViolation = maxViolation(g, problem.constraintCount);
  record.descentFunction = record.maxViolation * problem.settings.penalty + record.objective;
  record.penalty = problem.settings.penalty;
  return record;
}

int cannotWrite(std::ostream& err, const std::string& what, int error) {
  err << kProgramPrefix << "cannot write " << printableText(what) << ": " << std::strerror(error)
      << '\n'
      << std::flush;
  return kExitOutputFailed;
}

// Flushes `out`; the errno of its failure, the earlier one `known` if given, or 0.
int flushError(std::ostream& out, int known) {
  errno = 0;
  out.flush();
  if (out.good()) return 0;
  if (known != 0) return known;
  return errno != 0 ? errno : EIO;
}

// A sweep's rows in the format asked for and its picture, its status made an exit status and
// a message.
int sweepCommand(const SweepSettings& settings, std::ostream& out, std::ostream& err) {
  const SweepRows rows(settings.format, settings.defaults.sensitivities);
  SweepPictureFile picture;
  const SweepStatus status =
      runSweep(settings, rows, &picture, out, standardErrorIsTerminal() ? &err : nullptr);
  if (status.end == SweepEnd::kFinished) return kExitFinished;
  err << kProgramPrefix << status.message << '\n' << std::flush;
  return status.end == SweepEnd::kRefused ? kExitBadInput : kExitOutputFailed;
}

// An output that is not written this run.
const std::string kNoPath;

}  // namespace

Encoding encodingFor(EncodingChoice choice, const OutputTerminal& terminal) {
  switch (choice) {
    case EncodingChoice::kCp949:
      return Encoding::kCp949;
    case EncodingChoice::kUtf8:
      return Encoding::kUtf8;
    case EncodingChoice::kAuto:
      break;
  }
  // A file or a pipe is read by a program that expects the classic bytes.
  return terminal.isTerminal && isUtf8Locale(terminal.locale) ? Encoding::kUtf8 : Encoding::kCp949;
}

int runShipopt(const RunSettings& settings, std::ostream& out, std::ostream& err,
               const OutputTerminal& terminal) {
  ShipData ship;
  if (!settings.shipFile.empty()) {
    const ShipDataLoad load = loadShipDataFile(settings.shipFile);
    if (!load.ok) {
      err << kProgramPrefix << printableText(load.message) << '\n';
      return kExitBadInput;
    }
    ship = load.data;
  }
  const bool writesDump =
      settings.method == SubproblemMethod::kBranching && !settings.dumpPath.empty();
  // An output that names an input or another output would destroy it when truncated.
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
        err << kProgramPrefix << output.option << "=" << printableText(output.path)
            << " would overwrite " << other.role << " " << printableText(other.path) << "\n";
        return kExitBadInput;
      }
    }
  }
  const ProblemRead read = settings.problem ? ProblemRead{true, *settings.problem, {}}
                                            : readProblemFile(settings.problemFile);
  if (!read.ok) {
    err << kProgramPrefix << printableText(read.message) << '\n';
    return kExitBadInput;
  }
  // Everything a picture needs is checked before the run, so that a missing gnuplot costs
  // no run and leaves no file behind.
  PlotTarget plot;
  if (!settings.plotPath.empty()) {
    const PlotOutcome prepared = preparePlot(settings.plotPath, PlotSize{}, plot);
    if (!ok(prepared)) {
      err << kProgramPrefix << printableText(prepared.message) << '\n';
      return kExitBadInput;
    }
  }
  HistoryFile history;
  if (!settings.historyPath.empty()) {
    if (!history.open(settings.historyPath)) {
      err << kProgramPrefix << "cannot write " << printableText(settings.historyPath) << ": "
          << std::strerror(history.error()) << '\n';
      return kExitBadInput;
    }
    if (!history.writeHeader(settings.method) ||
        !history.writeStart(startRecord(ship, read.problem, settings.objective))) {
      return cannotWrite(err, settings.historyPath, history.error());
    }
  }

  OptimizeOptions options;
  options.method = settings.method;
  options.metric = settings.metric;
  options.objective = settings.objective;
  options.gradients = settings.gradients;
  options.sensitivities = settings.sensitivities;
  options.searchLimits = settings.limits;
  options.dumpPath = settings.dumpPath;
  options.maxPasses = passLimitFor(settings.method, settings.maxPasses);
  FormattedStream console(out);
  ClassicText text(console, encodingFor(settings.encoding, terminal));
  const bool json = settings.format == OutputFormat::kJson;
  ConsoleObserver observer(console, json ? nullptr : &text,
                           settings.historyPath.empty() ? nullptr : &history, err);
  OptimizeResult result = optimize(ship, read.problem, options, &observer);
  if (result.end == RunEnd::kStopped && observer.outputFailed()) {
    result.message = "an output could not be written";
  }

  const int status = exitStatusFor(result.end, settings.method);
  const std::string shipName = settings.shipFile.empty() ? kBuiltInShipName : settings.shipFile;
  if (json) {
    if (console.good()) {
      // A history that has already failed makes the run's status 4, and the document says so.
      const int documented = history.error() != 0 ? kExitOutputFailed : status;
      const RunInputs inputs{shipName, ship, read.problem, options};
      out << resultText(result, inputs, documented, kJsonIndent) << '\n';
    }
  } else {
    text.writeEnd(result);
  }
  // A branching run that stopped moving keeps the classic output and status, and says here
  // that it did not converge.
  if (status == kExitCannotContinue || status == kExitInfeasible ||
      result.end == RunEnd::kStalled) {
    err << kProgramPrefix << result.message << '\n' << std::flush;
  }
  if (settings.report && console.good()) writeRunReport(result, ship, shipName, out);
  if (const int error = flushError(out, console.error())) {
    return cannotWrite(err, "standard output", error);
  }
  if (history.error() != 0) return cannotWrite(err, settings.historyPath, history.error());
  // Drawn from the result once the run's own output is complete, which it then keeps.
  if (!settings.plotPath.empty()) {
    const PlotOutcome drawn = drawFigure(
        plot, runFigureOf(ShipModel(ship), read.problem, settings.objective, result));
    if (!ok(drawn)) {
      err << kProgramPrefix << drawn.message << '\n' << std::flush;
      return kExitOutputFailed;
    }
  }
  return status;
}

int shipoptMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                const OutputTerminal& terminal) {
  const CommandLine line = parseCommandLine(args);
  switch (line.action) {
    case CommandLine::Action::kHelp:
    case CommandLine::Action::kSweepHelp:
    case CommandLine::Action::kVersion:
    case CommandLine::Action::kShipTemplate: {
      // A text longer than the stream's buffer fails in the insertion itself, and the flush
      // of a failed stream sets no errno: the insertion's is the one to report.
      errno = 0;
      out << (line.action == CommandLine::Action::kHelp        ? usageText()
              : line.action == CommandLine::Action::kSweepHelp ? sweepUsageText()
              : line.action == CommandLine::Action::kVersion   ? std::string(kVersionText)
                                                               : shipDataTemplate());
      const int insertError = out.good() ? 0 : errno;
      if (const int error = flushError(out, insertError)) {
        return cannotWrite(err, "standard output", error);
      }
      return kExitFinished;
    }
    case CommandLine::Action::kBadUsage:
      err << kProgramPrefix << printableText(line.error) << '\n'
          << "Run 'shipopt " << (line.inSweep ? "sweep " : "") << "--help' for the options.\n";
      return kExitBadInput;
    case CommandLine::Action::kSweep:
      return sweepCommand(line.sweep, out, err);
    case CommandLine::Action::kRun:
      break;
  }
  return runShipopt(line.settings, out, err, terminal);
}

}  // namespace shipopt
