#ifndef SHIPOPT_FORMAT_READABLE_NUMBER_H_
#define SHIPOPT_FORMAT_READABLE_NUMBER_H_

#include <string>

namespace shipopt::detail {

// Numbers for a person rather than for a script: three significant figures, the minus sign
// U+2212, whole thousands grouped by spaces ("−49 800", "160 000"), smaller numbers without
// trailing zeros ("45", "24.6", "0.846"). A script reads the JSON document instead.
std::string threeFigures(double value);
// The same with its sign always written: "+466", "−3.61", and a zero as "0".
std::string signedThreeFigures(double value);
// A sum of money in `currency`: millions as "59.9 M USD", smaller sums as "49 800 USD";
// `withSign` writes "+" before a positive sum.
std::string moneyText(double value, const std::string& currency, bool withSign = false);

}  // namespace shipopt::detail

#endif  // SHIPOPT_FORMAT_READABLE_NUMBER_H_
