#include "app/run.h"

#include "app/command_line.h"
#include "optimizer/optimizer.h"
#include "qp/formatted_stream.h"

namespace {

constexpr char kProgramPrefix[] = "shipopt: ";
// "No solution can be found.", in CP949.
constexpr char kGiveUpLine[] =
    "\xC7\xD8\xB8\xA6 \xC3\xA3\xC0\xBB \xBC\xF6 \xBE\xF8\xBD\xC0\xB4\xCF\xB4\xD9.\n";

int exitStatusFor(OptimizeEnd end) {
  switch (end) {
    case OptimizeEnd::kConverged:
    case OptimizeEnd::kStalled:
      return kExitFinished;
    case OptimizeEnd::kGaveUp:
      return kExitGaveUp;
    case OptimizeEnd::kZeroDirection:
    case OptimizeEnd::kStepVanished:
    case OptimizeEnd::kSubproblemFailed:
      return kExitCannotContinue;
  }
  return kExitCannotContinue;
}

}  // namespace

int runShipopt(const RunSettings& settings, std::ostream& out, std::ostream& err) {
  FormattedStream console(out);
  Optimizer optimizer(console);
  optimizer.dumpPath = settings.dumpPath;
  optimizer.searchLimits = settings.limits;
  optimizer.warn = [&err](const std::string& text) {
    err << kProgramPrefix << "warning: " << text << '\n' << std::flush;
  };

  const ReadResult read = optimizer.readProblem(settings.problemFile);
  if (!read.ok) {
    err << kProgramPrefix << read.message << '\n';
    return kExitBadInput;
  }

  const OptimizeResult result = optimizer.optimize();
  if (result.end == OptimizeEnd::kGaveUp) {
    console.write("Number of Matix = ").write(result.matrixCount).endLine();
    console.write(kGiveUpLine).endLine();
    return kExitGaveUp;
  }
  if (!result.message.empty()) err << kProgramPrefix << result.message << '\n' << std::flush;

  for (int i = 0; i < optimizer.numVars; ++i) {
    console.write("x[").write(i).write("] = ").write(optimizer.design[i]).endLine();
  }
  return exitStatusFor(result.end);
}

int shipoptMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const CommandLine line = parseCommandLine(args);
  switch (line.action) {
    case CommandLine::Action::kHelp:
      out << usageText();
      return kExitFinished;
    case CommandLine::Action::kVersion:
      out << versionText();
      return kExitFinished;
    case CommandLine::Action::kBadUsage:
      err << kProgramPrefix << line.error << '\n' << usageText();
      return kExitBadInput;
    case CommandLine::Action::kRun:
      break;
  }
  return runShipopt(RunSettings{}, out, err);
}
