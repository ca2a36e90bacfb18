#ifndef SHIPOPT_PLOT_PLOT_TARGET_H_
#define SHIPOPT_PLOT_PLOT_TARGET_H_

#include <string>

#include "plot/gnuplot.h"
#include "plot/plot_outcome.h"
#include "plot/run_figure.h"
#include "plot/study_figure.h"
#include "plot/terminal.h"

namespace shipopt::detail {

// A picture file that can be drawn: the gnuplot that draws it and its terminal.
struct PlotTarget {
  std::string path;
  GnuplotProgram gnuplot;
  Terminal terminal;
};

// Everything that can be checked before a run starts: gnuplot is on `searchPath` and can draw
// the format `path` names. Nothing is written.
PlotOutcome preparePlot(const std::string& path, PlotSize size, const std::string& searchPath,
                        PlotTarget& target);
// The same on the environment's PATH.
PlotOutcome preparePlot(const std::string& path, PlotSize size, PlotTarget& target);

// Draws a figure into the target's file. The file is replaced only by a complete picture:
// when gnuplot fails, or the picture cannot be written, an existing file stays as it was.
PlotOutcome drawFigure(const PlotTarget& target, const RunFigure& figure);
PlotOutcome drawFigure(const PlotTarget& target, const OneParameterStudy& study);
PlotOutcome drawFigure(const PlotTarget& target, const TwoParameterStudy& study);
PlotOutcome drawFigure(const PlotTarget& target, const MultiStartStudy& study);

// Writes `bytes` to `path` as a ReplacementFile: whole or not at all.
PlotOutcome writePicture(const std::string& path, const std::string& bytes);

}  // namespace shipopt::detail

#endif  // SHIPOPT_PLOT_PLOT_TARGET_H_
