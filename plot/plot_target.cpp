#include "plot/plot_target.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

namespace shipopt {
namespace {

template <typename Figure>
PlotOutcome draw(const PlotTarget& target, const Figure& figure, const std::string& problem,
                 std::string (*script)(const Figure&, const Terminal&)) {
  if (!problem.empty()) return {PlotStatus::kBadFigure, "cannot draw the plot: " + problem};
  const GnuplotRun run = runGnuplot(target.gnuplot, script(figure, target.terminal));
  if (!ok(run.outcome)) {
    return {run.outcome.status, "cannot draw " + target.path + ": " + run.outcome.message};
  }
  return writePicture(target.path, run.output);
}

PlotOutcome notWritten(const std::string& path, int error) {
  return {PlotStatus::kNotWritten, "cannot write " + path + ": " + std::strerror(error)};
}

}  // namespace

PlotOutcome preparePlot(const std::string& path, PlotSize size, const std::string& searchPath,
                        PlotTarget& target) {
  GnuplotProgram gnuplot;
  Terminal terminal;
  // The format first: a wrong name needs no gnuplot to be refused.
  PlotOutcome outcome = chooseTerminal(path, {"svg", "png"}, size, terminal);
  if (outcome.status == PlotStatus::kUnknownFormat || outcome.status == PlotStatus::kBadFigure) {
    return outcome;
  }
  outcome = locateGnuplot(searchPath, gnuplot);
  if (!ok(outcome)) return outcome;
  outcome = chooseTerminal(path, gnuplot.terminals, size, terminal);
  if (!ok(outcome)) return outcome;
  target = PlotTarget{path, std::move(gnuplot), terminal};
  return {};
}

PlotOutcome preparePlot(const std::string& path, PlotSize size, PlotTarget& target) {
  const char* searchPath = std::getenv("PATH");
  return preparePlot(path, size, searchPath != nullptr ? searchPath : "", target);
}

PlotOutcome drawFigure(const PlotTarget& target, const RunFigure& figure) {
  return draw(target, figure, runFigureProblem(figure), runFigureScript);
}
PlotOutcome drawFigure(const PlotTarget& target, const OneParameterStudy& study) {
  return draw<OneParameterStudy>(target, study, studyFigureProblem(study), studyFigureScript);
}
PlotOutcome drawFigure(const PlotTarget& target, const TwoParameterStudy& study) {
  return draw<TwoParameterStudy>(target, study, studyFigureProblem(study), studyFigureScript);
}
PlotOutcome drawFigure(const PlotTarget& target, const MultiStartStudy& study) {
  return draw<MultiStartStudy>(target, study, studyFigureProblem(study), studyFigureScript);
}

PlotOutcome writePicture(const std::string& path, const std::string& bytes) {
  std::random_device random;
  std::string partial;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 16; ++attempt) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".partial-%ld-%08x", static_cast<long>(::getpid()),
                  static_cast<unsigned>(random()));
    partial = path + suffix;
    fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return notWritten(path, errno);
  }
  if (fd < 0) return notWritten(path, EEXIST);
  size_t written = 0;
  int error = 0;
  while (written < bytes.size() && error == 0) {
    const ssize_t put = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (put > 0) {
      written += static_cast<size_t>(put);
    } else if (put < 0 && errno != EINTR) {
      error = errno;
    }
  }
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && std::rename(partial.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(partial.c_str());
    return notWritten(path, error);
  }
  return {};
}

}  // namespace shipopt
