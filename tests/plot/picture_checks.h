#ifndef SHIPOPT_TESTS_PLOT_PICTURE_CHECKS_H_
#define SHIPOPT_TESTS_PLOT_PICTURE_CHECKS_H_

#include <cstdint>
#include <string>
#include <vector>

namespace shipopt::detail {

// Why xmllint refuses the file as XML, or empty when it parses.
std::string xmlProblem(const std::string& path);

// The contents of the <text> elements of an SVG document, entities decoded.
std::vector<std::string> svgTexts(const std::string& svg);

struct PngPicture {
  bool ok = false;
  std::string why;                 // when not ok
  uint32_t width = 0, height = 0;  // from the IHDR chunk
  std::vector<uint32_t> pixels;    // 0xRRGGBB, row by row from the top
};
PngPicture readPng(const std::string& path);

// A stand-in for gnuplot: a shell script `gnuplot` in `directory` with `body`.
void writeFakeGnuplot(const std::string& directory, const std::string& body);

}  // namespace shipopt::detail

#endif  // SHIPOPT_TESTS_PLOT_PICTURE_CHECKS_H_
