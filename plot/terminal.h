#ifndef SHIPOPT_PLOT_TERMINAL_H_
#define SHIPOPT_PLOT_TERMINAL_H_

#include <string>
#include <vector>

#include "plot/constants.h"
#include "plot/plot_outcome.h"

namespace shipopt::detail {

struct PlotSize {
  int width = kDefaultPlotWidth;    // pixels
  int height = kDefaultPlotHeight;  // pixels
};

// The gnuplot terminal that draws a picture and the size it draws at.
struct Terminal {
  std::string name;  // "svg", "pngcairo" or "png"
  PlotSize size;
};

// The terminal for a file name: ".svg" → svg, ".png" → pngcairo, or png when this gnuplot
// lacks cairo; the extension's case is ignored. `available` lists gnuplot's terminals.
PlotOutcome chooseTerminal(const std::string& path, const std::vector<std::string>& available,
                           PlotSize size, Terminal& terminal);

// A font clause `font 'family,N'` for text of `points` on this terminal.
std::string fontOf(const Terminal& terminal, int points, const std::string& family = "");

// The script's first lines: the terminal, its fonts and size, and output to standard output
// (so no file name ever reaches the script).
std::string terminalCommands(const Terminal& terminal);

}  // namespace shipopt::detail

#endif  // SHIPOPT_PLOT_TERMINAL_H_
