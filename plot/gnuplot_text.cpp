/*
 * Turns text, single numbers and rows of numbers into gnuplot script. gnuplotString makes two
 * passes: the first walks the bytes with utf8SequenceLength and settles what may be shown, the
 * second quotes the result, so quoting sees only well-formed UTF-8 without ASCII control
 * characters. appendDataBlock adds to the end of a script that its caller builds up.
 */
#include "plot/gnuplot_text.h"

#include <cmath>
#include <cstdio>

namespace shipopt::detail {
namespace {

constexpr char kReplacementCharacter[] = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

// The length of the well-formed UTF-8 sequence that starts text[at], or 0 if there is none.
size_t utf8SequenceLength(std::string_view text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // range of the first continuation byte
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF
  } else {
    return 0;
  }
  // Tested before any continuation byte is read, so a sequence cut off by the end of the text
  // counts as malformed.
  if (at + length > text.size()) return 0;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
  }
  return length;
}

}  // namespace

std::string gnuplotString(std::string_view text) {
  std::string shown;
  for (size_t at = 0; at < text.size();) {
    const size_t length = utf8SequenceLength(text, at);
    const unsigned char c = static_cast<unsigned char>(text[at]);
    // Only one byte is skipped, so reading resumes at the very next one: the bytes E2 82 41 give
    // two replacement characters and then 'A'.
    if (length == 0) {
      shown += kReplacementCharacter;
      ++at;
    } else if (length == 1 && (c < 0x20 || c == 0x7F)) {
      shown += ' ';
      ++at;
    } else {
      shown.append(text.substr(at, length));
      at += length;
    }
  }
  std::string quoted = "'";
  for (size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] == '\'') {
      quoted += "''";
    } else if (shown.compare(i, 3, "]]>") == 0) {
      quoted += "]] ";
      ++i;  // the '>' follows on the next step
    } else {
      quoted += shown[i];
    }
  }
  return quoted + "'";
}

std::string gnuplotNumber(double value) {
  if (!std::isfinite(value)) return "NaN";
  char text[32];
  // The longest result, such as -1.7976931348623157e+308, has 24 characters, so the buffer holds
  // it with its terminator.
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

void appendDataBlock(std::string& script, const std::string& name,
                     const std::vector<std::vector<double>>& rows) {
  script += "$" + name + " << EOD\n";
  for (const std::vector<double>& row : rows) {
    for (size_t i = 0; i < row.size(); ++i) {
      if (i > 0) script += ' ';
      if (std::isfinite(row[i])) {
        char text[32];
        std::snprintf(text, sizeof text, "%.10g", row[i]);
        script += text;
      } else {
        script += "NaN";
      }
    }
    script += '\n';
  }
  script += "EOD\n";
}

}  // namespace shipopt::detail
