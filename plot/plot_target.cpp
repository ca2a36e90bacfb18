/*
 * Takes a picture from a file name to a finished file in two stages. Preparing settles which
 * gnuplot and terminal will serve the name, and hands them on in a PlotTarget. Drawing turns a
 * figure into a script, runs it, checks the bytes that come back and only then replaces the file.
 * Problems travel back as a PlotOutcome, and one met before writePicture leaves the file
 * untouched.
 */
#include "plot/plot_target.h"

#include <cstdlib>
#include <cstring>

#include "files/replacement_file.h"
#include "plot/picture_check.h"

namespace shipopt::detail {
namespace {

// The script is built only once `problem` is empty, so a script builder is not called on a figure
// its check refused.
template <typename Figure>
PlotOutcome draw(const PlotTarget& target, const Figure& figure, const std::string& problem,
                 std::string (*script)(const Figure&, const Terminal&)) {
  if (!problem.empty()) return {PlotStatus::kBadFigure, "cannot draw the plot: " + problem};
  const GnuplotRun run = runGnuplot(target.gnuplot, script(figure, target.terminal));
  if (!ok(run.outcome)) {
    // Keeps the run's status and puts the path in front: "cannot draw a.svg: gnuplot wrote
    // nothing".
    return {run.outcome.status, "cannot draw " + target.path + ": " + run.outcome.message};
  }
  const std::string notAPicture = pictureProblem(run.output, target.terminal);
  if (!notAPicture.empty()) {
    return {PlotStatus::kGnuplotFailed, "cannot draw " + target.path + ": " + notAPicture};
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
  // Asked again with the terminals this gnuplot listed, since the first call assumed it had both.
  outcome = chooseTerminal(path, gnuplot.terminals, size, terminal);
  if (!ok(outcome)) return outcome;
  // Assigned last, so a refusal leaves the caller's target as it was.
  target = PlotTarget{path, std::move(gnuplot), terminal};
  return {};
}

PlotOutcome preparePlot(const std::string& path, PlotSize size, PlotTarget& target) {
  const char* searchPath = std::getenv("PATH");
  // An unset PATH becomes an empty one, which holds no directory to search, so gnuplot is reported
  // missing.
  return preparePlot(path, size, searchPath != nullptr ? searchPath : "", target);
}

PlotOutcome drawFigure(const PlotTarget& target, const RunFigure& figure) {
  return draw(target, figure, runFigureProblem(figure), runFigureScript);
}
PlotOutcome drawFigure(const PlotTarget& target, const OneParameterStudy& study) {
  // The explicit type fixes the pointer's signature, which picks the studyFigureScript for this
  // study.
  return draw<OneParameterStudy>(target, study, studyFigureProblem(study), studyFigureScript);
}
PlotOutcome drawFigure(const PlotTarget& target, const TwoParameterStudy& study) {
  return draw<TwoParameterStudy>(target, study, studyFigureProblem(study), studyFigureScript);
}
PlotOutcome drawFigure(const PlotTarget& target, const MultiStartStudy& study) {
  return draw<MultiStartStudy>(target, study, studyFigureProblem(study), studyFigureScript);
}

PlotOutcome writePicture(const std::string& path, const std::string& bytes) {
  ReplacementFile file(path);
  PlotOutcome outcome;
  if (!file.open()) {
    outcome = notWritten(path, file.error());
  } else {
    file.stream().write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.noteFailure();
    if (!file.commit()) outcome = notWritten(path, file.error());
  }
  // Set after both branches, because assigning notWritten replaces the whole outcome, notes
  // included.
  outcome.notes = file.leftoverNotes();
  return outcome;
}

}  // namespace shipopt::detail
