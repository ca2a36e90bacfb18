#include "report/json_text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace shipopt::detail {

namespace {

constexpr std::size_t kNumberRoom = 32;  // the longest double, "-2.2250738585072014e-308", is 24
// Below this the library writes a double that is a whole number as its digits and ".0":
// consecutive doubles there are at most 1/8 apart, so that no shorter text reads back to it.
constexpr double kWholeDigitsLimit = 1e15;

}  // namespace

JsonText::JsonText(int indent, std::size_t expectedSize)
    : indent_(indent), buffer_(expectedSize, '\0') {}

void JsonText::grow(std::size_t n) {
  buffer_.resize(std::max(2 * buffer_.size(), size_ + n));
}

void JsonText::lineBreak() {
  put('\n');
  // Callers come here only when indent_ is not negative, so the cast is sound. Depth 2 at indent 2
  // gives 4 spaces.
  const std::size_t spaces = empty_.size() * static_cast<std::size_t>(indent_);
  std::memset(tail(spaces), ' ', spaces);
  size_ += spaces;
}


void JsonText::open(char bracket) {
  nextItem();
  put(bracket);
  empty_.push_back(true);
}

void JsonText::close(char bracket) {
  const bool wasEmpty = empty_.back();
  // Popped before the line break, so the closing bracket is indented at its parent's level.
  empty_.pop_back();
  if (!wasEmpty && indent_ >= 0) lineBreak();
  put(bracket);
}

void JsonText::beginObject() { open('{'); }
void JsonText::endObject() { close('}'); }
void JsonText::beginArray() { open('['); }
void JsonText::endArray() { close(']'); }


void JsonText::key(std::string_view name) {
  nextItem();
  quoted(name);
  --size_;  // the closing quote comes back with the colon
  putKeyEnd();
}

void JsonText::quoted(std::string_view text) {
  // Printable ASCII but the quote and the backslash is written as it is; anything else is
  // escaped, and checked as UTF-8, by the library's own serializer. The tests are bitwise, not
  // short-circuit, so that the compiler checks many bytes at once.
  unsigned needsEscape = 0;
  for (const char c : text) {
    const unsigned byte = static_cast<unsigned char>(c);
    needsEscape |= static_cast<unsigned>(byte < 0x20) | static_cast<unsigned>(byte > 0x7E) |
                   static_cast<unsigned>(byte == '"') | static_cast<unsigned>(byte == '\\');
  }
  if (needsEscape != 0) {
    const std::string escaped = nlohmann::json(std::string(text)).dump(
        -1, ' ', false, nlohmann::json::error_handler_t::replace);
    put(escaped.data(), escaped.size());
    return;
  }
  put('"');
  put(text.data(), text.size());
  put('"');
}

void JsonText::value(std::string_view text) {
  nextItem();
  quoted(text);
}

void JsonText::value(bool flag) {
  nextItem();
  if (flag) {
    put("true", 4);
  } else {
    put("false", 5);
  }
}

void JsonText::integer(long long number) {
  nextItem();
  char* at = tail(kNumberRoom);
  size_ = static_cast<std::size_t>(std::to_chars(at, at + kNumberRoom, number).ptr - buffer_.data());
}

void JsonText::value(double number) {
  if (!std::isfinite(number)) {
    null();
    return;
  }
  nextItem();
  char* at = tail(kNumberRoom);
  // Whole numbers (zeros, counts, bounds, round costs: a third of a sweep's line) by the
  // integer's digits, the same text as the library's shortest form and several times faster.
  if (std::fabs(number) < kWholeDigitsLimit && number == std::trunc(number)) {
    if (std::signbit(number)) *at++ = '-';
    at = std::to_chars(at, at + kNumberRoom, static_cast<long long>(std::fabs(number))).ptr;
    *at++ = '.';
    *at++ = '0';
    size_ = static_cast<std::size_t>(at - buffer_.data());
    return;
  }
  size_ = static_cast<std::size_t>(nlohmann::detail::to_chars(at, at + kNumberRoom, number) -
                                   buffer_.data());
}

void JsonText::null() {
  nextItem();
  put("null", 4);
}

}  // namespace shipopt::detail
