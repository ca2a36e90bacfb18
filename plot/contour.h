#ifndef SHIPOPT_PLOT_CONTOUR_H_
#define SHIPOPT_PLOT_CONTOUR_H_

#include <string>
#include <vector>

#include "plot/axis_range.h"

namespace shipopt::detail {

// A field sampled on a rectangular grid: value[k * xs.size() + i] at (xs[i], ys[k]); xs and
// ys increase. NaN marks a point without a value.
struct GridField {
  const std::vector<double>& xs;
  const std::vector<double>& ys;
  const std::vector<double>& values;
};

struct Segment {
  double x0, y0, x1, y1;
};

// Why `axis` cannot be a grid axis (fewer than two values, one not finite, not increasing), or
// empty; `what` names it in the sentence.
std::string gridAxisProblem(const std::vector<double>& axis, const std::string& what);

// The pieces of the line v = level, by marching squares with linear interpolation along the
// cell edges. A corner counts as above the level when v > level, so a constraint g ≤ 0 has its
// boundary exactly where it turns infeasible, and a field equal to the level everywhere has no
// line. A saddle cell is split by the value at its centre. Cells with a NaN corner are skipped.
std::vector<Segment> levelSegments(const GridField& field, double level);

// The value at (x, y) interpolated bilinearly from its cell; NaN outside the grid.
double interpolate(const GridField& field, double x, double y);

// About `count` round contour levels (steps of 1, 2, 2.5 or 5 times a power of ten) strictly
// between low and high.
std::vector<double> niceLevels(double low, double high, int count);

// A label to put on a line: its pieces and the half sizes of its text box, in fractions of
// the axes (0 to 1 across the plot).
struct LabelRequest {
  const std::vector<Segment>* line;
  double halfWidth;
  double halfHeight;
  bool required;  // placed even where it overlaps, rather than left out
  // May sit just above or below its line where no box on the line is clear.
  bool mayStandBeside = false;
};

struct LabelSpot {
  bool placed = false;
  double x = 0.0, y = 0.0;  // in data coordinates, the middle of the text
};

// Puts each label, in order, on the midpoint of one of its line's pieces: a point whose box
// stays inside the axes and clear of the boxes placed before, nearest the middle of the line.
// A required label with no clear point takes the point of least overlap, and one too wide
// for any point takes its pieces' points moved just inside the axes (a box bigger than the
// axes is centred); any other stays unplaced, as does a label whose line has no piece inside
// the axes. A box that `obstacles` (pieces of a path, or points given as
// pieces of length 0, in data coordinates) run through counts as overlapping, so that labels
// leave what they would hide in view.
std::vector<LabelSpot> placeLabels(const std::vector<LabelRequest>& requests, AxisRange x,
                                   AxisRange y, const std::vector<Segment>& obstacles = {});

}  // namespace shipopt::detail

#endif  // SHIPOPT_PLOT_CONTOUR_H_
