/*
 * Settles the sign and special values of a double first, then rounds and groups its magnitude;
 * money from a million up is scaled before that.
 */
#include "format/readable_number.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace shipopt::detail {

namespace {

constexpr char kMinus[] = "\u2212";
constexpr double kMillion = 1e6;
constexpr int kFigures = 3;

// |value| rounded to three significant figures and written without a sign.
std::string magnitudeText(double magnitude) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*e", kFigures - 1, magnitude);
  // Read back so that the branch sees the rounded value: 999.6 becomes 1000 and is written "1
  // 000", where %g would give "1e+03".
  const double rounded = std::strtod(text, nullptr);
  if (rounded < 1000) {
    std::snprintf(text, sizeof text, "%.*g", kFigures, rounded);
    return text;
  }
  std::snprintf(text, sizeof text, "%.0f", rounded);
  const std::string digits = text;
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A space goes where a multiple of three digits remains: in "49800", before the 8.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ' ';
    grouped += digits[i];
  }
  return grouped;
}

std::string withSign(double value, bool plus) {
  if (std::isnan(value)) return "not a number";
  // Negative zero compares equal too, so it gets no minus.
  if (value == 0) return "0";
  if (std::isinf(value)) return std::string(value < 0 ? kMinus : plus ? "+" : "") + "infinite";
  const std::string text = magnitudeText(std::fabs(value));
  return (value < 0 ? kMinus : plus ? "+" : "") + text;
}

}  // namespace

std::string threeFigures(double value) { return withSign(value, false); }

std::string signedThreeFigures(double value) { return withSign(value, true); }

std::string moneyText(double value, const std::string& currency, bool sign) {
  // Infinity is kept out, or it would read "infinite M".
  if (std::fabs(value) >= kMillion && std::isfinite(value)) {
    return withSign(value / kMillion, sign) + " M " + currency;
  }
  return withSign(value, sign) + " " + currency;
}

}  // namespace shipopt::detail
