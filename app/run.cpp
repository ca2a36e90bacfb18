#include "app/run.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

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
      return "stopped: " + result.message;
    case OptimizeEnd::kOutputFailed:
      return "stopped: an output could not be written";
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
  // false when the file cannot be created; error() then says why.
  bool open(const std::string& path) {
    errno = 0;
    file_.open(path, std::ios::out | std::ios::trunc);
    if (!file_) error_ = errno != 0 ? errno : EIO;
    return static_cast<bool>(file_);
  }

  bool writeHeader(SubproblemMethod method) {
    errno = 0;
    file_ << "pass,length,breadth,depth,block_coefficient,objective,max_violation,"
             "descent_function,penalty,step_size,direction_length,"
          << (method == SubproblemMethod::kExact ? "iterations" : "pivots") << "\n";
    return flushed();
  }

  bool write(const PassRecord& record) {
    errno = 0;
    file_ << record.pass;
    for (double value : record.design) file_ << ',' << printed("%.17g", value);
    for (double value : {record.objective, record.maxViolation, record.descentFunction,
                         record.penalty, record.stepSize, record.directionLength}) {
      file_ << ',' << printed("%.17g", value);
    }
    file_ << ',' << record.subproblemWork << '\n';
    return flushed();
  }

  // errno of the first failure; 0 while there is none.
  int error() const { return error_; }

 private:
  bool flushed() {
    file_.flush();
    if (!file_ && error_ == 0) error_ = errno != 0 ? errno : EIO;
    return static_cast<bool>(file_);
  }

  std::ofstream file_;
  int error_ = 0;
};

int cannotWrite(std::ostream& err, const std::string& what, int error) {
  err << kProgramPrefix << "cannot write " << what << ": " << std::strerror(error) << '\n'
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

// The path with its folder resolved, and a symbolic link at its end followed while it leads
// somewhere that does not exist yet (a file opened through it would be created there).
std::string resolvedPath(std::string path) {
  constexpr int kMaxLinks = 40;  // as the kernel's own limit on a path's links
  for (int links = 0; links < kMaxLinks; ++links) {
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) != nullptr) return resolved;
    const std::string::size_type slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    char target[PATH_MAX];
    const ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
    if (length < 0) {
      if (realpath(folder.empty() ? "." : folder.c_str(), resolved) == nullptr) return path;
      return std::string(resolved) + "/" + name;
    }
    target[length] = '\0';
    path = target[0] == '/' ? std::string(target) : folder + target;
  }
  return path;
}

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
    case OptimizeEnd::kPassLimit:
      return kExitCannotContinue;
    case OptimizeEnd::kOutputFailed:
      return kExitOutputFailed;
  }
  return kExitCannotContinue;
}

}  // namespace

bool namesSameFile(const std::string& a, const std::string& b) {
  struct stat first;
  struct stat second;
  if (stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0) {
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
  }
  return resolvedPath(a) == resolvedPath(b);
}

int runShipopt(const RunSettings& settings, std::ostream& out, std::ostream& err) {
  FormattedStream console(out);
  Optimizer optimizer(console);
  optimizer.dumpPath = settings.dumpPath;
  optimizer.searchLimits = settings.limits;
  optimizer.method = settings.method;
  optimizer.maxPasses = settings.maxPasses > 0 ? settings.maxPasses
                        : settings.method == SubproblemMethod::kExact ? kExactModeDefaultPasses
                                                                      : 0;
  optimizer.warn = [&err](const std::string& text) {
    err << kProgramPrefix << "warning: " << text << '\n' << std::flush;
  };

  const bool writesDump =
      settings.method == SubproblemMethod::kBranching && !settings.dumpPath.empty();
  if (!settings.historyPath.empty()) {
    // Truncating either file for the history would destroy it.
    const struct {
      bool used;
      const std::string& path;
      const char* role;
    } others[] = {{true, settings.problemFile, "the problem file"},
                  {writesDump, settings.dumpPath, "the tableau file"}};
    for (const auto& other : others) {
      if (other.used && namesSameFile(settings.historyPath, other.path)) {
        err << kProgramPrefix << "--history=" << settings.historyPath << " would overwrite "
            << other.role << " " << other.path << "\n";
        return kExitBadInput;
      }
    }
  }

  const ReadResult read = optimizer.readProblem(settings.problemFile);
  if (!read.ok) {
    err << kProgramPrefix << read.message << '\n';
    return kExitBadInput;
  }
  HistoryFile history;
  if (!settings.historyPath.empty()) {
    if (!history.open(settings.historyPath)) {
      err << kProgramPrefix << "cannot write " << settings.historyPath << ": "
          << std::strerror(history.error()) << '\n';
      return kExitBadInput;
    }
    if (!history.writeHeader(settings.method)) {
      return cannotWrite(err, settings.historyPath, history.error());
    }
    optimizer.onPass = [&history](const PassRecord& record) { return history.write(record); };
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
  if (settings.report && console.good()) printReport(optimizer, result, out);
  if (const int error = flushError(out, console.error())) {
    return cannotWrite(err, "standard output", error);
  }
  if (history.error() != 0) return cannotWrite(err, settings.historyPath, history.error());
  return exitStatusFor(result.end);
}

int shipoptMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const CommandLine line = parseCommandLine(args);
  switch (line.action) {
    case CommandLine::Action::kHelp:
    case CommandLine::Action::kVersion:
      out << (line.action == CommandLine::Action::kHelp ? usageText() : versionText());
      if (const int error = flushError(out, 0)) {
        return cannotWrite(err, "standard output", error);
      }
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
  settings.maxPasses = line.maxPasses;
  return runShipopt(settings, out, err);
}
