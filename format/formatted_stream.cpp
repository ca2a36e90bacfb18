#include "format/formatted_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace shipopt {

namespace {

constexpr int kMinExponentDigits = 3;
constexpr int kSmallText = 64;

// printf writes at least two exponent digits; the listings carry at least three.
std::string widenExponent(std::string text) {
  const std::string::size_type e = text.find_first_of("eE");
  if (e == std::string::npos || e + 1 >= text.size()) return text;
  const std::string::size_type digits = e + 2;  // past the exponent's sign
  const std::string::size_type count = text.size() - digits;
  if (count < static_cast<std::string::size_type>(kMinExponentDigits)) {
    text.insert(digits, kMinExponentDigits - count, '0');
  }
  return text;
}

}  // namespace

std::string FormattedStream::formatDouble(double value, bool fixed, bool showPoint,
                                          int precision) {
  precision = std::clamp(precision, 0, kMaxPrecision);
  char conversion[16];
  std::snprintf(conversion, sizeof conversion, "%%%s.%d%c", showPoint ? "#" : "", precision,
                fixed ? 'f' : 'g');
  // Most numbers fit a small buffer, so one conversion does; only a longer text (a huge
  // fixed value) is measured and converted again.
  char small[kSmallText];
  const int length = std::snprintf(small, sizeof small, conversion, value);
  std::string text;
  if (length < static_cast<int>(sizeof small)) {
    text.assign(small, static_cast<std::string::size_type>(length));
  } else {
    text.assign(static_cast<std::string::size_type>(length) + 1, '\0');
    std::snprintf(&text[0], text.size(), conversion, value);
    text.resize(static_cast<std::string::size_type>(length));
  }
  return fixed ? text : widenExponent(text);
}

void FormattedStream::noteFailure() {
  if (error_ == 0 && !out_->good()) error_ = errno != 0 ? errno : EIO;
}

void FormattedStream::emit(const std::string& text) {
  errno = 0;
  if (width_ > 0 && text.size() < static_cast<std::string::size_type>(width_)) {
    const std::string padding(static_cast<std::string::size_type>(width_) - text.size(), ' ');
    out_->write(padding.data(), static_cast<std::streamsize>(padding.size()));
  }
  width_ = 0;
  out_->write(text.data(), static_cast<std::streamsize>(text.size()));
  noteFailure();
}

FormattedStream& FormattedStream::write(const std::string& text) {
  emit(text);
  return *this;
}

FormattedStream& FormattedStream::write(int value) {
  emit(std::to_string(value));
  return *this;
}

FormattedStream& FormattedStream::write(double value) {
  emit(formatDouble(value, fixed_, showPoint_, precision_));
  return *this;
}

FormattedStream& FormattedStream::endLine() {
  emit("\n");
  errno = 0;
  out_->flush();
  noteFailure();
  return *this;
}

}  // namespace shipopt
