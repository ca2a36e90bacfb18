/*
 * Tests the bytes gnuplot wrote and puts the first fault found into words; an empty string means
 * none was found. pictureProblem picks the test by the terminal's name and wraps the reason in a
 * sentence. The PNG test compares bytes at fixed places and neither decodes pixels nor computes a
 * CRC, while the SVG test has libxml2 parse the whole text and then looks at the root element's
 * name.
 */
#include "plot/picture_check.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdint>
#include <cstring>
#include <memory>

namespace shipopt::detail {
namespace {

constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";
constexpr std::size_t kPngSignatureBytes = 8;
// A chunk is its length (4 bytes), its type (4), its data and a CRC (4); IHDR's data begins
// with the width and the height, 4 bytes each, big-endian.
constexpr std::size_t kChunkTypeAt = 4;
constexpr std::size_t kHeaderChunkAt = kPngSignatureBytes;
constexpr std::size_t kHeaderWidthAt = kHeaderChunkAt + 8;
constexpr std::size_t kHeaderHeightAt = kHeaderWidthAt + 4;
constexpr std::size_t kHeaderChunkBytes = 4 + 4 + 13 + 4;
// The end chunk, whole: no data, and its CRC, which is a constant.
constexpr char kEndChunk[] = "\0\0\0\0IEND\xae\x42\x60\x82";
// The length is spelt out because kEndChunk starts with NUL bytes, where a C string function would
// stop.
constexpr std::size_t kEndChunkBytes = 12;

std::uint32_t bigEndian(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    // Without the cast a byte above 0x7F could be sign-extended and set the higher bits. The bytes
    // 00 00 03 20 give 3 * 256 + 32 = 800.
    value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  }
  return value;
}

std::string pngProblem(const std::string& bytes, PlotSize size) {
  if (bytes.size() < kPngSignatureBytes ||
      bytes.compare(0, kPngSignatureBytes, kPngSignature, kPngSignatureBytes) != 0) {
    return "it has no PNG signature";
  }
  // The least size is 8 + 25 + 12 = 45 bytes, which keeps the later reads of width, height and end
  // chunk inside the string.
  if (bytes.size() < kHeaderChunkAt + kHeaderChunkBytes + kEndChunkBytes ||
      bytes.compare(kHeaderChunkAt + kChunkTypeAt, 4, "IHDR") != 0) {
    return "it has no PNG header";
  }
  const std::uint32_t width = bigEndian(bytes, kHeaderWidthAt);
  const std::uint32_t height = bigEndian(bytes, kHeaderHeightAt);
  if (width != static_cast<std::uint32_t>(size.width) ||
      height != static_cast<std::uint32_t>(size.height)) {
    return "it is " + std::to_string(width) + " x " + std::to_string(height) + " pixels, not " +
           std::to_string(size.width) + " x " + std::to_string(size.height);
  }
  if (bytes.compare(bytes.size() - kEndChunkBytes, kEndChunkBytes, kEndChunk, kEndChunkBytes) !=
      0) {
    return "it stops before the PNG's end";
  }
  return {};
}

std::string svgProblem(const std::string& bytes) {
  // No network, no external entities and no entity substitution: the document is only parsed.
  const std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> parser(xmlNewParserCtxt(),
                                                                           &xmlFreeParserCtxt);
  if (!parser) return "it could not be parsed (out of memory)";
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  const std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> document(
      xmlCtxtReadMemory(parser.get(), bytes.data(), static_cast<int>(bytes.size()), nullptr,
                        nullptr, options),
      &xmlFreeDoc);
  if (!document) {
    const xmlError* error = xmlCtxtGetLastError(parser.get());
    if (error == nullptr || error->message == nullptr) return "it is not XML";
    // The message belongs to the parser context, which is freed on return, so its text is copied.
    std::string said = error->message;
    while (!said.empty() && (said.back() == '\n' || said.back() == ' ')) said.pop_back();
    return "it is not XML (line " + std::to_string(error->line) + ": " + said + ")";
  }
  const xmlNode* root = xmlDocGetRootElement(document.get());
  const char* name = root != nullptr ? reinterpret_cast<const char*>(root->name) : "";
  // libxml2 keeps a declared namespace prefix apart from the name, so a root written <svg:svg>
  // passes as well.
  if (std::strcmp(name, "svg") != 0) return "its root element is <" + std::string(name) + ">, not <svg>";
  return {};
}

}  // namespace

std::string pictureProblem(const std::string& bytes, const Terminal& terminal) {
  // Every terminal name but "svg" gets the PNG test, and only that test uses the terminal's size.
  const bool svg = terminal.name == "svg";
  const std::string why = svg ? svgProblem(bytes) : pngProblem(bytes, terminal.size);
  if (why.empty()) return {};
  return std::string("what gnuplot wrote is no ") + (svg ? "SVG" : "PNG") + " picture: " + why;
}

}  // namespace shipopt::detail
