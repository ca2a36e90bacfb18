#ifndef SHIPOPT_STUDY_NUMBER_TEXT_H_
#define SHIPOPT_STUDY_NUMBER_TEXT_H_

#include <optional>
#include <string>
#include <string_view>

namespace shipopt::detail {

// Numbers as study files write them: decimal or exponent notation, an optional sign, spaces
// around allowed; no hexadecimal, no "inf" or "nan". The locale never matters.
std::optional<double> parseFiniteNumber(std::string_view text);
// A whole number from 0 up.
std::optional<int> parseCount(std::string_view text);

// The shortest text that reads back to the same double, the same on every platform; a whole
// number below 10^15 without an exponent (110000 and 100000 alike, not 1e+05), and zero
// without a sign.
std::string formatNumber(double value);
// The same text appended to `out`, with no string of its own: a sweep's row holds dozens.
void appendNumber(std::string& out, double value);

// `text` without the spaces and tabs around it.
std::string_view trimBlanks(std::string_view text);

}  // namespace shipopt::detail

#endif  // SHIPOPT_STUDY_NUMBER_TEXT_H_
