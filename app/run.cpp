#include "app/run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "app/command_line.h"
#include "optimizer/optimizer.h"
#include "qp/formatted_stream.h"
#include "ship/ship_model.h"

namespace {

constexpr char kProgramPrefix[] = "shipopt: ";
// "No solution can be found.", in CP949.
constexpr char kGiveUpLine[] =
    "\xC7\xD8\xB8\xA6 \xC3\xA3\xC0\xBB \xBC\xF6 \xBE\xF8\xBD\xC0\xB4\xCF\xB4\xD9.\n";

// A constraint within this of its bound is reported as active.
constexpr double kActiveTol = 1e-6;

const char* const kConstraintNames[kModelConstraints] = {
    "weight balance (weights <= displacement)",
    "weight balance (weights >= displacement)",
    "capacity",
    "freeboard",
    "fullness Cb B / L",
    "block coefficient (Watson-Gilfillan)",
    "length >= 250",
    "length <= 284",
    "breadth >= 45",
    "breadth <= 45",
    "depth >= 20",
    "depth <= 26",
    "block coefficient >= 0.5",
    "block coefficient <= 0.9",
};

std::string printed(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string endText(const OptimizeResult& result) {
  switch (result.end) {
    case OptimizeEnd::kConverged:
      return "converged: direction length and violation within their tolerances";
    case OptimizeEnd::kStalled:
      return "stopped: the last pass moved no variable by more than 1e-6";
    case OptimizeEnd::kPassLimit:
      return "stopped: the pass limit was reached";
    case OptimizeEnd::kGaveUp:
      return "gave up: a subproblem search passed its limits after " +
             std::to_string(result.matrixCount) + " pivots";
    case OptimizeEnd::kZeroDirection:
    case OptimizeEnd::kStepVanished:
    case OptimizeEnd::kSubproblemFailed:
      return "could not continue: " + result.message;
  }
  return "unknown";
}

// The summary that --report adds after the normal output, in its own fixed format.
void printReport(Optimizer& optimizer, const OptimizeResult& result, std::ostream& out) {
  const long objectiveEvaluations = optimizer.objectiveEvaluations;
  const long constraintEvaluations = optimizer.constraintEvaluations;
  optimizer.evaluateConstraints(optimizer.design.data());
  // Leaves shipModel holding the final design, which the cost lines below read.
  const double objective = optimizer.evaluateObjective(optimizer.design.data());
  const std::vector<double>& x = optimizer.design;
  out << "\nRun report\n"
      << "  end:           " << endText(result) << "\n"
      << "  passes:        " << result.passes << "\n"
      << "  evaluations:   " << objectiveEvaluations << " objective, " << constraintEvaluations
      << " constraint vector\n"
      << "  design:        L " << printed("%.6f", x[0]) << ", B " << printed("%.6f", x[1])
      << ", D " << printed("%.6f", x[2]) << ", Cb " << printed("%.7f", x[3]) << "\n"
      << "  objective:     " << printed("%.10f", objective) << "\n"
      << "  building cost: " << printed("%.4f", shipModel.buildingCost()) << "\n"
      << "    steel:       " << printed("%.4f", shipModel.steelCost()) << "\n"
      << "    outfit:      " << printed("%.4f", shipModel.outfitCost()) << "\n"
      << "    machinery:   " << printed("%.4f", shipModel.machineryCost()) << "\n"
      << "  constraints (g <= 0 holds; active within " << printed("%g", kActiveTol)
      << " of 0):\n";
  for (int j = 0; j < optimizer.numCons; ++j) {
    const double g = optimizer.constraintValues[j];
    const char* mark = g > kActiveTol ? "  violated" : (g >= -kActiveTol ? "  active" : "");
    char line[160];
    std::snprintf(line, sizeof line, "    g[%2d] %-42s %+.6e%s\n", j, kConstraintNames[j], g,
                  mark);
    out << line;
  }
  out << std::flush;
}

// One CSV row per pass, every number to full precision.
class HistoryFile {
 public:
  bool open(const std::string& path, SubproblemMethod method) {
    file_.open(path, std::ios::out | std::ios::trunc);
    if (!file_) return false;
    file_ << "pass,length,breadth,depth,block_coefficient,objective,max_violation,"
             "descent_function,penalty,step_size,direction_length,"
          << (method == SubproblemMethod::kExact ? "iterations" : "pivots") << "\n";
    file_.flush();
    return static_cast<bool>(file_);
  }

  void write(const PassRecord& record) {
    file_ << record.pass;
    for (double value : record.design) file_ << ',' << printed("%.17g", value);
    for (double value : {record.objective, record.maxViolation, record.descentFunction,
                         record.penalty, record.stepSize, record.directionLength}) {
      file_ << ',' << printed("%.17g", value);
    }
    file_ << ',' << record.subproblemWork << '\n';
    file_.flush();
  }

  bool good() const { return static_cast<bool>(file_); }

 private:
  std::ofstream file_;
};

int exitStatusFor(OptimizeEnd end) {
  switch (end) {
    case OptimizeEnd::kConverged:
    case OptimizeEnd::kStalled:
    case OptimizeEnd::kPassLimit:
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
  optimizer.method = settings.method;
  optimizer.warn = [&err](const std::string& text) {
    err << kProgramPrefix << "warning: " << text << '\n' << std::flush;
  };

  const ReadResult read = optimizer.readProblem(settings.problemFile);
  if (!read.ok) {
    err << kProgramPrefix << read.message << '\n';
    return kExitBadInput;
  }
  HistoryFile history;
  if (!settings.historyPath.empty()) {
    if (!history.open(settings.historyPath, settings.method)) {
      const int error = errno;
      err << kProgramPrefix << "cannot write " << settings.historyPath << ": "
          << std::strerror(error) << '\n';
      return kExitBadInput;
    }
    optimizer.onPass = [&history](const PassRecord& record) { history.write(record); };
  }

  const OptimizeResult result = optimizer.optimize();
  if (result.end == OptimizeEnd::kGaveUp) {
    console.write("Number of Matix = ").write(result.matrixCount).endLine();
    console.write(kGiveUpLine).endLine();
  } else {
    if (!result.message.empty()) {
      err << kProgramPrefix << result.message << '\n' << std::flush;
    }
    for (int i = 0; i < optimizer.numVars; ++i) {
      console.write("x[").write(i).write("] = ").write(optimizer.design[i]).endLine();
    }
  }
  if (settings.report) printReport(optimizer, result, out);
  if (!settings.historyPath.empty() && !history.good()) {
    err << kProgramPrefix << "warning: the history in " << settings.historyPath
        << " is incomplete\n";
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
  RunSettings settings;
  settings.method = line.method;
  settings.historyPath = line.historyPath;
  settings.report = line.report;
  return runShipopt(settings, out, err);
}
