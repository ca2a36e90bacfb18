/*
 * Turns a parsed command line into one action and an exit status. shipoptMain() answers help,
 * version and template requests itself, sends a sweep to sweepCommand() and gives anything else
 * that parsed to runShipopt(). Results go to `out`, while warnings and refusals go to `err`
 * through tell(), so redirected results stay free of messages. The layers below hand back a status
 * with a sentence, and the functions here print that sentence and choose the exit status.
 */
#include "app/run.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/command_line.h"
#include "app/defaults.h"
#include "files/flush_error.h"
#include "format/printable_text.h"
#include "plot/run_picture_file.h"
#include "plot/sweep_picture_file.h"
#include "app/presented_run.h"
#include "app/sweep_options.h"
#include "report/sweep_rows.h"
#include "study/progress_line.h"
#include "study/sweep.h"

namespace shipopt::detail {

namespace {

constexpr char kProgramPrefix[] = "shipopt: ";

// Flushes after each message, so a warning shows at once even when a long run follows it.
void tell(std::ostream& err, const std::string& message) {
  err << kProgramPrefix << message << '\n' << std::flush;
}

// Takes the error number as an argument instead of reading errno, which later calls may have
// changed by the time the sentence is built.
int cannotWrite(std::ostream& err, const std::string& what, int error) {
  tell(err, "cannot write " + printableText(what) + ": " + std::strerror(error));
  return kExitOutputFailed;
}

// A sweep's rows in the format asked for and its picture, its status made an exit status and
// a message.
int sweepCommand(const SweepSettings& settings, std::ostream& out, std::ostream& err) {
  const SweepRows rows(settings.format, settings.defaults.sensitivities,
                       settings.defaults.objective == Objective::kFreightRate);
  SweepPictureFile picture;
  const bool terminal = standardErrorIsTerminal();
  // `settings` is const, so the descriptor for the progress line is set on a copy, and only when
  // standard error is a terminal.
  SweepSettings sweep = settings;
  // `err` is the program's standard error, a terminal: a signal ends the progress line there.
  if (terminal) sweep.progressFd = STDERR_FILENO;
  // A null progress stream means standard error is not a terminal, so a log file gets the notes
  // below but no progress line.
  const SweepStatus status = runSweep(sweep, rows, &picture, out, terminal ? &err : nullptr);
  for (const std::string& note : status.notes) tell(err, note);
  if (status.end == SweepEnd::kFinished) {
    // With 10 cases of which 4 were in the journal, this says "4 of 10 rows reused from its
    // journal, 6 run".
    if (settings.resume) {
      tell(err, printableText(settings.outputPath) + ": " + std::to_string(status.reused) + " of " +
                    std::to_string(status.cases) + " rows reused from its journal, " +
                    std::to_string(status.cases - status.reused) + " run");
    }
    return kExitFinished;
  }
  tell(err, sweepRefusal(status));
  // Only a refused sweep counts as bad input; whatever other end reaches this line is reported as
  // a failed output.
  return status.end == SweepEnd::kRefused ? kExitBadInput : kExitOutputFailed;
}

}  // namespace

int runShipopt(const RunSettings& settings, std::ostream& out, std::ostream& err,
               const OutputTerminal& terminal) {
  // Lives on this frame because presentRun() gets a pointer to it, so it must outlast that call.
  RunPictureFile picture;
  const RunStatus status = presentRun(
      settings, &picture, out, [&err](const std::string& message) { tell(err, message); },
      terminal);
  // Warnings have already gone out through the lambda while the run went on; this is the closing
  // sentence, and an empty one prints nothing.
  if (!status.message.empty()) tell(err, status.message);
  return status.status;
}

int shipoptMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                const OutputTerminal& terminal) {
  const CommandLine line = parseCommandLine(args);
  switch (line.action) {
    case CommandLine::Action::kHelp:
    case CommandLine::Action::kSweepHelp:
    case CommandLine::Action::kOptimizeHelp:
    case CommandLine::Action::kVersion:
    case CommandLine::Action::kShipTemplate: {
      // A text longer than the stream's buffer fails in the insertion itself, and the flush
      // of a failed stream sets no errno: the insertion's is the one to report.
      errno = 0;
      // The last arm stands for kShipTemplate without testing for it, so an action added to the
      // case labels above needs its own arm here or it would print the template.
      out << (line.action == CommandLine::Action::kHelp           ? usageText()
              : line.action == CommandLine::Action::kSweepHelp    ? sweepUsageText()
              : line.action == CommandLine::Action::kOptimizeHelp ? optimizeUsageText()
              : line.action == CommandLine::Action::kVersion      ? std::string(kVersionText)
                                                                  : shipDataTemplate());
      // errno is read before flushError() runs, since the flush may change it, and only when the
      // insertion failed.
      const int insertError = out.good() ? 0 : errno;
      if (const int error = flushError(out, insertError)) {
        return cannotWrite(err, "standard output", error);
      }
      return kExitFinished;
    }
    // The hint names the subcommand that was being parsed: a bad sweep option ends in "Run
    // 'shipopt sweep --help' for the options."
    case CommandLine::Action::kBadUsage:
      err << kProgramPrefix << printableText(line.error) << '\n'
          << "Run 'shipopt "
          << (line.inSweep ? "sweep " : line.inOptimize ? "optimize " : "")
          << "--help' for the options.\n";
      return kExitBadInput;
    case CommandLine::Action::kSweep:
      return sweepCommand(line.sweep, out, err);
    case CommandLine::Action::kRun:
      break;
  }
  // Reached only through the break of kRun, as the other cases return.
  return runShipopt(line.settings, out, err, terminal);
}

}  // namespace shipopt::detail
