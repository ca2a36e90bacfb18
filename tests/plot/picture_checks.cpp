/*
 * Helpers for tests that look into finished pictures: xmllint judges XML, a plain text scan
 * collects SVG labels, and libpng decodes pixels. Another helper writes the executable script that
 * takes gnuplot's place.
 */
#include "picture_checks.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "../e2e/run_support.h"

namespace shipopt::detail {

namespace {

// Nothing is special to the shell inside single quotes except the apostrophe, which closes the
// quote, is added escaped and opens it again: it's becomes 'it'\''s'.
std::string shellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

std::string xmlProblem(const std::string& path) {
  const std::string errors = makeTemporaryDirectory() + "/xmllint";
  const std::string command = "xmllint --noout " + shellQuoted(path) + " 2>" + shellQuoted(errors);
  const int status = std::system(command.c_str());
  std::string why = readFileBytes(errors);
  std::remove(errors.c_str());
  rmdir(errors.substr(0, errors.rfind('/')).c_str());
  // The status decides, so warnings from a successful parse are ignored.
  if (status == 0) return "";
  return why.empty() ? "xmllint failed with status " + std::to_string(status) : why;
}

std::vector<std::string> svgTexts(const std::string& svg) {
  std::vector<std::string> texts;
  for (size_t at = svg.find("<text"); at != std::string::npos; at = svg.find("<text", at)) {
    const size_t open = svg.find('>', at);
    const size_t close = svg.find("</text>", open);
    if (open == std::string::npos || close == std::string::npos) break;
    std::string raw = svg.substr(open + 1, close - open - 1);
    std::string text;
    // One pass from left to right, so that decoded text is not decoded again: &amp;lt; yields &lt;
    // and not <. Other entities are copied as they stand.
    for (size_t i = 0; i < raw.size(); ++i) {
      const char* entities[][2] = {
          {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}, {"&quot;", "\""}, {"&apos;", "'"}};
      bool decoded = false;
      for (const auto& entity : entities) {
        const std::string name = entity[0];
        if (raw.compare(i, name.size(), name) == 0) {
          text += entity[1];
          i += name.size() - 1;
          decoded = true;
          break;
        }
      }
      if (!decoded) text += raw[i];
    }
    texts.push_back(text);
    at = close;
  }
  return texts;
}

PngPicture readPng(const std::string& path) {
  PngPicture picture;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    picture.why = image.message;
    return picture;
  }
  // Must be set between the two libpng calls: the first reads the header, and the format then
  // fixes both the buffer size and the conversion to three bytes a pixel.
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
    picture.why = image.message;
    return picture;
  }
  picture.ok = true;
  picture.width = image.width;
  picture.height = image.height;
  // Bytes 12, 34, 56 (hexadecimal) become 0x123456.
  for (size_t i = 0; i + 2 < bytes.size(); i += 3) {
    picture.pixels.push_back(static_cast<uint32_t>(bytes[i]) << 16 |
                             static_cast<uint32_t>(bytes[i + 1]) << 8 | bytes[i + 2]);
  }
  return picture;
}

void writeFakeGnuplot(const std::string& directory, const std::string& body) {
  const std::string path = directory + "/gnuplot";
  // The body goes in unquoted, as shell code; the mode set next lets it be started as a program.
  writeFileBytes(path, "#!/bin/sh\n" + body + "\n");
  chmod(path.c_str(), 0755);
}

}  // namespace shipopt::detail
