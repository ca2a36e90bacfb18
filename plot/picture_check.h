#ifndef SHIPOPT_PLOT_PICTURE_CHECK_H_
#define SHIPOPT_PLOT_PICTURE_CHECK_H_

#include <string>

#include "plot/terminal.h"

namespace shipopt::detail {

// Why `bytes` are not a whole picture as `terminal` draws it, or empty: an SVG document must
// parse as XML with <svg> at its root; a PNG must carry the signature, a header of the
// terminal's size first and the end chunk last. What gnuplot wrote replaces a picture file only
// once it passes, so that a broken or impostor gnuplot cannot leave a file that is no picture.
std::string pictureProblem(const std::string& bytes, const Terminal& terminal);

}  // namespace shipopt::detail

#endif  // SHIPOPT_PLOT_PICTURE_CHECK_H_
