/*
 * Writes the gnuplot commands that lay out a figure and measures the labels that go on it. Each
 * command builder returns text ending in a newline, so that the pieces can be joined into one
 * script. Label half sizes come out as fractions of a panel's axes, the unit placeLabels works in,
 * whereas boxedLabel takes data units: a caller scales them by the span of each axis in between.
 */
#include "plot/figure_layout.h"

#include <cstdio>
#include <cstdlib>

#include "plot/constants.h"
#include "plot/contour.h"
#include "plot/gnuplot_text.h"

namespace shipopt::detail {
namespace {

// Space around a label's text inside its box, in pixels.
constexpr double kLabelPadding = 4.0;
// Line height of text per point of font size.
constexpr double kLineHeightPerPoint = 1.4;

// colourComponents relies on this form: one leading character, then six hex digits.
constexpr const char* kColours[] = {"#1f77b4", "#d62728", "#2ca02c", "#9467bd", "#ff7f0e",
                                    "#8c564b", "#e377c2", "#17becf", "#bcbd22", "#7f7f7f"};

// Counts the bytes that do not continue a UTF-8 sequence, so "≤", three bytes long, counts as one
// glyph.
size_t codePoints(const std::string& text) {
  size_t count = 0;
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

std::string screen(double fraction) { return "at screen " + gnuplotNumber(fraction); }

}  // namespace

// With `at screen` a margin is a position in the picture, not a width, so the right and top ones
// are also measured from the left and bottom.
std::string placePanel(const PanelBox& box) {
  return "set lmargin " + screen(box.left) + "\nset rmargin " + screen(box.right) +
         "\nset bmargin " + screen(box.bottom) + "\nset tmargin " + screen(box.top) + "\n";
}

std::string setRange(const std::string& axis, AxisRange range) {
  return "set " + axis + "range [" + gnuplotNumber(range.low) + ":" + gnuplotNumber(range.high) +
         "]\n";
}

// Only the spacing of the levels is used: 0 to 10 with `most` 4 gives 2.5, 5 and 7.5, hence a step
// of 2.5. With fewer than two levels there is no spacing, and no command is written.
std::string setTicStep(const std::string& axis, AxisRange range, int most) {
  const std::vector<double> tics = niceLevels(range.low, range.high, most);
  if (tics.size() < 2) return "";
  return "set " + axis + "tics " + gnuplotNumber(tics[1] - tics[0]) + "\n";
}

// The box and the text share `tag`, as objects and labels are numbered separately in gnuplot.
std::string boxedLabel(size_t tag, const std::string& text, double x, double y, double halfWidth,
                       double halfHeight, const std::string& colour, const Terminal& terminal) {
  const std::string number = std::to_string(tag);
  const std::string at = gnuplotNumber(x) + "," + gnuplotNumber(y);
  return "set object " + number + " rect center " + at + " size " + gnuplotNumber(2 * halfWidth) +
         "," + gnuplotNumber(2 * halfHeight) +
         " front fc rgb 'white' fs solid 0.85 noborder\nset label " + number + " " +
         gnuplotString(text) + " at " + at + " center front tc rgb '" + colour + "' " +
         fontOf(terminal, kLabelFontPoints) + "\n";
}

// x is in data units but the height in graph units, so the line spans the panel whatever its y
// range.
std::string verticalMark(double x, const std::string& colour) {
  const std::string at = gnuplotNumber(x);
  return "set arrow from " + at + ", graph 0 to " + at + ", graph 1 nohead dt 2 lc rgb '" + colour +
         "' back\n";
}

const char* seriesColour(size_t index) {
  return kColours[index % (sizeof kColours / sizeof kColours[0])];
}

// "#1f77b4" gives 31, 119, 180.
void colourComponents(const char* colour, int rgb[3]) {
  const long value = std::strtol(colour + 1, nullptr, 16);
  rgb[0] = static_cast<int>((value >> 16) & 0xFF);
  rgb[1] = static_cast<int>((value >> 8) & 0xFF);
  rgb[2] = static_cast<int>(value & 0xFF);
}

// Ten glyphs take 10 * 9 * 0.75 / 2 + 4 = 37.75 pixels; in a panel covering 0.8 of 1280 pixels
// that is about 0.037.
double labelHalfWidth(const std::string& text, const PanelBox& box, const Terminal& terminal) {
  const double pixels =
      static_cast<double>(codePoints(text)) * kLabelFontPoints * kGlyphWidthPerPoint / 2 +
      kLabelPadding;
  return pixels / ((box.right - box.left) * terminal.size.width);
}

// The text does not matter, as a label is taken to be one line: 6.3 + 2 = 8.3 pixels.
double labelHalfHeight(const PanelBox& box, const Terminal& terminal) {
  const double pixels = kLabelFontPoints * kLineHeightPerPoint / 2 + kLabelPadding / 2;
  return pixels / ((box.top - box.bottom) * terminal.size.height);
}

// Six significant digits: 1234567 becomes 1.23457e+06.
std::string shortNumber(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

}  // namespace shipopt::detail
