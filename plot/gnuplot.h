#ifndef SHIPOPT_PLOT_GNUPLOT_H_
#define SHIPOPT_PLOT_GNUPLOT_H_

#include <string>
#include <vector>

#include "plot/constants.h"
#include "plot/plot_outcome.h"

namespace shipopt::detail {

// A gnuplot that was found and asked what it can draw.
struct GnuplotProgram {
  std::string executable;              // the file that runs, as found on the search path
  std::vector<std::string> terminals;  // the names in its GPVAL_TERMINALS
};

// The first executable regular file `name` in the directories of `searchPath` (separated by
// ':'; an empty entry is the working directory), or empty when there is none.
std::string findOnSearchPath(const std::string& name, const std::string& searchPath);

// Finds gnuplot on `searchPath` and asks it for its terminals: cheap enough to do before a run,
// so a missing gnuplot is reported before any work is done.
PlotOutcome locateGnuplot(const std::string& searchPath, GnuplotProgram& program);
// The same on the environment's PATH.
PlotOutcome locateGnuplot(GnuplotProgram& program);

struct GnuplotRun {
  PlotOutcome outcome;
  std::string output;  // what gnuplot wrote to standard output: the picture
};

// Runs gnuplot as a child process, no shell in between, without initialisation files, with
// `script` on its standard input. Its standard error becomes the message when it fails: a
// non-zero exit, a signal, no output, or no end within `timeoutSeconds` (then it is killed).
GnuplotRun runGnuplot(const GnuplotProgram& program, const std::string& script,
                      double timeoutSeconds = kGnuplotTimeoutSeconds);

}  // namespace shipopt::detail

#endif  // SHIPOPT_PLOT_GNUPLOT_H_
