/*
 * Feeds pictureProblem whole, damaged and mismatched pictures built in memory, and compares its
 * answer word for word with the expected problem, where an empty string means accepted. The PNGs
 * are put together from a signature, a header of chosen size and an ending, so no real image is
 * needed.
 */
#include "plot/picture_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace shipopt::detail {
namespace {

// PNG stores its integers with the most significant byte first: 1280 is 0x500 and gives the bytes
// 00 00 05 00.
std::string bigEndian(std::uint32_t value) {
  std::string bytes;
  for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>(value >> shift & 0xff);
  return bytes;
}

const std::string kSignature("\x89PNG\r\n\x1a\n", 8);
// The explicit length is needed because the text starts with zero bytes, at which a plain C string
// would end. It counts 4 bytes of chunk length, 4 of name and 4 of checksum.
const std::string kEnd("\0\0\0\0IEND\xae\x42\x60\x82", 12);

// The signature, a header chunk of this size (8-bit RGB; the CRC is not looked at) and `rest`.
std::string pngOf(std::uint32_t width, std::uint32_t height, const std::string& rest) {
  // 13 is the header's data length: 4 bytes of width, 4 of height and the 5 that follow.
  return kSignature + bigEndian(13) + "IHDR" + bigEndian(width) + bigEndian(height) +
         std::string("\x08\x02\x00\x00\x00", 5) + "CRC!" + rest;
}

TEST(PictureCheck, OnlyAWholePictureOfTheTerminalsKindPasses) {
  const Terminal svg{"svg", {1280, 720}};
  const Terminal png{"pngcairo", {1280, 720}};
  const std::string svgDocument =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<svg width=\"1280\" height=\"720\" xmlns=\"http://www.w3.org/2000/svg\"><g/></svg>\n";
  struct Case {
    const char* name;
    std::string bytes;
    Terminal terminal;
    std::string problem;  // empty: a picture
  };
  // Where several parts are absent, the first one in file order is expected: an empty input lacks
  // its signature, a lone signature its header. The PNG cut short lacks just the last byte of its
  // ending.
  const Case cases[] = {
      {"an SVG document", svgDocument, svg, ""},
      {"a line of text as SVG", "drawn\n", svg,
       "what gnuplot wrote is no SVG picture: it is not XML (line 1: Start tag expected, '<' "
       "not found)"},
      {"an SVG cut short", svgDocument.substr(0, svgDocument.size() - 8), svg,
       "what gnuplot wrote is no SVG picture: it is not XML (line 2: Premature end of data in "
       "tag svg line 2)"},
      {"XML of another kind", "<html><body/></html>", svg,
       "what gnuplot wrote is no SVG picture: its root element is <html>, not <svg>"},
      {"an SVG as PNG", svgDocument, png, "what gnuplot wrote is no PNG picture: it has no PNG signature"},
      {"a PNG", pngOf(1280, 720, "IDAT" + kEnd), png, ""},
      {"a PNG as SVG", pngOf(1280, 720, kEnd), svg,
       "what gnuplot wrote is no SVG picture: it is not XML (line 1: Start tag expected, '<' "
       "not found)"},
      {"the signature alone", kSignature, png,
       "what gnuplot wrote is no PNG picture: it has no PNG header"},
      {"a PNG of another size", pngOf(640, 480, kEnd), png,
       "what gnuplot wrote is no PNG picture: it is 640 x 480 pixels, not 1280 x 720"},
      {"a PNG cut short", pngOf(1280, 720, "IDAT" + kEnd.substr(0, 11)), png,
       "what gnuplot wrote is no PNG picture: it stops before the PNG's end"},
      {"nothing", "", png, "what gnuplot wrote is no PNG picture: it has no PNG signature"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.problem, pictureProblem(c.bytes, c.terminal));
  }
}

}  // namespace
}  // namespace shipopt::detail
