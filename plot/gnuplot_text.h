#ifndef SHIPOPT_PLOT_GNUPLOT_TEXT_H_
#define SHIPOPT_PLOT_GNUPLOT_TEXT_H_

#include <string>
#include <string_view>
#include <vector>

namespace shipopt::detail {

// A gnuplot string literal that shows `text` and can do nothing else. Single quotes, because
// gnuplot expands neither backslash escapes, nor `command` substitution, nor @macros inside
// them; an apostrophe is doubled. A line break would end the command and start another, so
// control characters become spaces. The svg terminal copies text into the XML unchanged
// except for & < >, so bytes that are not UTF-8 become U+FFFD and "]]>" is broken by a space.
std::string gnuplotString(std::string_view text);

// A number as gnuplot reads it back to the same double; NaN (a missing point) if not finite.
std::string gnuplotNumber(double value);

// An inline data block `$name << EOD` … `EOD`, one row per line; an empty row is a blank line,
// which breaks a line plot into pieces. Ten significant digits: far below a pixel on any
// picture, and gnuplot reads its standard input a byte per system call, so size is time.
void appendDataBlock(std::string& script, const std::string& name,
                     const std::vector<std::vector<double>>& rows);

}  // namespace shipopt::detail

#endif  // SHIPOPT_PLOT_GNUPLOT_TEXT_H_
