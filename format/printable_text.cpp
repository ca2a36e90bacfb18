#include "format/printable_text.h"

#include "format/constants.h"

namespace shipopt::detail {

namespace {

constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelete = 0x7F;
constexpr unsigned char kFirstC1 = 0x80;
constexpr unsigned char kLastC1 = 0x9F;
constexpr char kHexDigits[] = "0123456789abcdef";
constexpr char kEllipsis[] = "\xE2\x80\xA6";  // U+2026

// A code point that reorders or controls what a terminal shows after it.
bool isHiddenControl(char32_t point) {
  return (point >= kFirstC1 && point <= kLastC1) || (point >= 0x202A && point <= 0x202E) ||
         (point >= 0x2066 && point <= 0x2069);
}

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 sequence at the start of `text` (no overlong form, no
// surrogate, nothing past U+10FFFF) with its code point, or 0 when there is none.
std::size_t utf8Sequence(std::string_view text, char32_t& point) {
  const auto byte = [&text](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  char32_t smallest = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    smallest = 0x80;
    point = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    smallest = 0x800;
    point = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    smallest = 0x10000;
    point = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if (!isContinuation(byte(k))) return 0;
    point = (point << 6) | (byte(k) & 0x3F);
  }
  if (point < smallest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return 0;
  return length;
}

// Whether `text` starts with a CP949 pair: a lead byte 0x81-0xFE and a trail byte A-Z, a-z
// or 0x81-0xFE.
bool startsCp949Pair(std::string_view text) {
  if (text.size() < 2) return false;
  const auto lead = static_cast<unsigned char>(text[0]);
  const auto trail = static_cast<unsigned char>(text[1]);
  return lead >= 0x81 && lead <= 0xFE &&
         ((trail >= 'A' && trail <= 'Z') || (trail >= 'a' && trail <= 'z') ||
          (trail >= 0x81 && trail <= 0xFE));
}

void appendEscaped(std::string& out, unsigned char byte) {
  out += "\\x";
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 0xF];
}

}  // namespace

std::string printableText(std::string_view text) {
  std::string printable;
  printable.reserve(text.size());
  std::size_t k = 0;
  while (k < text.size()) {
    const char c = text[k];
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= kFirstPrintable && byte < kDelete) {
      printable += c;
      ++k;
    } else if (c == '\n') {
      printable += "\\n";
      ++k;
    } else if (c == '\r') {
      printable += "\\r";
      ++k;
    } else if (c == '\t') {
      printable += "\\t";
      ++k;
    } else if (byte <= kDelete) {
      appendEscaped(printable, byte);
      ++k;
    } else if (char32_t point = 0; const std::size_t length = utf8Sequence(text.substr(k), point)) {
      for (std::size_t end = k + length; k < end; ++k) {
        if (isHiddenControl(point)) {
          appendEscaped(printable, static_cast<unsigned char>(text[k]));
        } else {
          printable += text[k];
        }
      }
    } else if (startsCp949Pair(text.substr(k))) {
      printable.append(text, k, 2);
      k += 2;
    } else {
      // A byte of no character: a terminal may still read 0x80-0x9F as a C1 control.
      if (byte <= kLastC1) {
        appendEscaped(printable, byte);
      } else {
        printable += c;
      }
      ++k;
    }
  }
  return printable;
}

std::string echoedItem(std::string_view item) {
  if (item.size() <= kEchoedItemBytes) return std::string(item);
  std::size_t end = kEchoedItemBytes;
  // Back to the start of the sequence the cut falls in, if it falls in one.
  std::size_t start = end;
  while (start > 0 && end - start < 3 && isContinuation(static_cast<unsigned char>(item[start]))) {
    --start;
  }
  char32_t point = 0;
  if (start < end && utf8Sequence(item.substr(start), point) > end - start) end = start;
  return std::string(item.substr(0, end)) + kEllipsis;
}

}  // namespace shipopt::detail
