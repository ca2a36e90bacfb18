#include "study/number_text.h"

#include <charconv>
#include <cmath>
#include <cstddef>

namespace shipopt::detail {

std::string_view trimBlanks(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

namespace {

// from_chars takes no leading '+', which people write in front of exponents and numbers alike.
// A second sign after it ("+-2") is still refused, by from_chars or by the callers.
std::string_view withoutPlus(std::string_view text) {
  if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') {
    text.remove_prefix(1);
  }
  return text;
}

}  // namespace

std::optional<double> parseFiniteNumber(std::string_view text) {
  text = withoutPlus(trimBlanks(text));
  double value = 0.0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

std::optional<int> parseCount(std::string_view text) {
  text = withoutPlus(trimBlanks(text));
  if (!text.empty() && text.front() == '-') return std::nullopt;
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

namespace {

// The longest shortest form, "-2.2250738585072014e-308", is 24 characters.
constexpr std::size_t kNumberRoom = 32;

char* writeNumber(char (&buffer)[kNumberRoom], double value) {
  constexpr double kPlainIntegerLimit = 1e15;  // every whole number below has an exact double
  value += 0.0;                                 // -0 becomes +0; nothing else changes
  const bool plain = std::fabs(value) < kPlainIntegerLimit && value == std::trunc(value);
  const auto result =
      plain ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
            : std::to_chars(buffer, buffer + sizeof buffer, value);
  return result.ptr;
}

}  // namespace

std::string formatNumber(double value) {
  char buffer[kNumberRoom];
  return std::string(buffer, writeNumber(buffer, value));
}

void appendNumber(std::string& out, double value) {
  char buffer[kNumberRoom];
  // By its length: a pair of pointers takes the iterator overload, which replaces a range.
  out.append(buffer, static_cast<std::size_t>(writeNumber(buffer, value) - buffer));
}

}  // namespace shipopt::detail
