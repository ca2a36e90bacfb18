#include "format/formatted_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace shipopt::detail {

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

__extension__ typedef unsigned __int128 Wide;  // products of 53 and 50 bits

// %[#].Pf of a finite value whose integer part fits 64 bits, with printf's digits: the exact
// binary value rounded to P decimals, a tie to the even last digit. The value is m · 2^e with
// an integer m < 2^53, so m · 10^P (below 2^103) is exact and the rounding is a shift with
// its remainder. false, with nothing written, for a value it does not cover; printf's
// multi-precision conversion does those, and costs some thousand instructions a value more.
bool exactFixed(double value, bool showPoint, int precision, std::string& text) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const bool negative = (bits >> 63) != 0;
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0x7ff) return false;  // infinite or not a number
  const std::uint64_t mantissa = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
  const int exponent = biased == 0 ? -1074 : biased - 1075;
  std::uint64_t scale = 1;
  for (int k = 0; k < precision; ++k) scale *= 10;
  Wide scaled;  // value · 10^P, rounded
  if (exponent >= 0) {
    if (exponent > 10) return false;  // an integer part of 64 bits or more
    scaled = static_cast<Wide>(mantissa << exponent) * scale;
  } else {
    const int shift = -exponent;
    const Wide exact = static_cast<Wide>(mantissa) * scale;
    if (shift >= 104) {
      scaled = 0;  // below half of the last place: exact < 2^103 ≤ 2^(shift − 1)
    } else {
      scaled = exact >> shift;
      const Wide remainder = exact - (scaled << shift);
      const Wide half = static_cast<Wide>(1) << (shift - 1);
      if (remainder > half || (remainder == half && (scaled & 1) != 0)) ++scaled;
    }
  }
  const std::uint64_t whole = static_cast<std::uint64_t>(scaled / scale);
  std::uint64_t decimals = static_cast<std::uint64_t>(scaled % scale);
  char buffer[48];
  char* end = buffer + sizeof buffer;
  char* at = end;
  for (int k = 0; k < precision; ++k) {
    *--at = static_cast<char>('0' + decimals % 10);
    decimals /= 10;
  }
  if (precision > 0 || showPoint) *--at = '.';
  std::uint64_t rest = whole;
  do {
    *--at = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  if (negative) *--at = '-';
  text.assign(at, end);
  return true;
}

}  // namespace

std::string FormattedStream::formatDouble(double value, bool fixed, bool showPoint,
                                          int precision) {
  precision = std::clamp(precision, 0, kMaxPrecision);
  std::string text;
  if (fixed && exactFixed(value, showPoint, precision, text)) return text;
  char conversion[16];
  std::snprintf(conversion, sizeof conversion, "%%%s.%d%c", showPoint ? "#" : "", precision,
                fixed ? 'f' : 'g');
  // Most numbers fit a small buffer, so one conversion does; only a longer text (a huge
  // fixed value) is measured and converted again.
  char small[kSmallText];
  const int length = std::snprintf(small, sizeof small, conversion, value);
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

}  // namespace shipopt::detail
