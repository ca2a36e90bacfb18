#ifndef SHIPOPT_PLOT_FIGURE_LAYOUT_H_
#define SHIPOPT_PLOT_FIGURE_LAYOUT_H_

#include <string>
#include <vector>

#include "plot/axis_range.h"
#include "plot/terminal.h"

namespace shipopt::detail {

// Where a panel's axes sit, in fractions of the picture (0 at the left and bottom). Fixed
// margins keep stacked panels aligned whatever their tic labels.
struct PanelBox {
  double left, right, bottom, top;
};

// Commands that put the next plot into `box`.
std::string placePanel(const PanelBox& box);
// `set xrange [low:high]` and the like for the axis "x", "y", "y2", "cb".
std::string setRange(const std::string& axis, AxisRange range);
// Tics on `axis` at a round step that gives at most `most` of them across `range`.
std::string setTicStep(const std::string& axis, AxisRange range, int most);
// A vertical dashed line across the panel at x, drawn by `set arrow`.
std::string verticalMark(double x, const std::string& colour);

// Distinct line colours, by index (cycling), readable on white.
const char* seriesColour(size_t index);
// The colour as red, green, blue from 0 to 255.
void colourComponents(const char* colour, int rgb[3]);

// Half the size of a label's text box as fractions of a panel's axes, for placing labels.
double labelHalfWidth(const std::string& text, const PanelBox& box, const Terminal& terminal);
double labelHalfHeight(const PanelBox& box, const Terminal& terminal);

// Label `tag` centred at (x, y) in data coordinates, on a white box of the given half sizes
// (data units), so that it stays legible over lines and shading on every terminal.
std::string boxedLabel(size_t tag, const std::string& text, double x, double y, double halfWidth,
                       double halfHeight, const std::string& colour, const Terminal& terminal);

// `%g`-style text of a number for titles and labels.
std::string shortNumber(double value);

}  // namespace shipopt::detail

#endif  // SHIPOPT_PLOT_FIGURE_LAYOUT_H_
