/*
 * Copies the text byte by byte, replacing control bytes with visible escapes and decoding nothing.
 */
#include "format/printable_text.h"

namespace shipopt::detail {

namespace {

constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelete = 0x7F;
constexpr char kHexDigits[] = "0123456789abcdef";

}  // namespace

std::string printableText(std::string_view text) {
  std::string printable;
  printable.reserve(text.size());
  for (const char c : text) {
    // A plain char may be signed: bytes from 0x80 up would then compare below 0x20.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= kFirstPrintable && byte != kDelete) {
      printable += c;
    } else if (c == '\n') {
      printable += "\\n";
    } else if (c == '\r') {
      printable += "\\r";
    } else if (c == '\t') {
      printable += "\\t";
    } else {
      printable += "\\x";
      // High nibble first, always two digits: 0x1B ends as 1b.
      printable += kHexDigits[byte >> 4];
      printable += kHexDigits[byte & 0xF];
    }
  }
  return printable;
}

}  // namespace shipopt::detail
