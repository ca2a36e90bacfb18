#include "plot/axis_range.h"

#include <algorithm>
#include <cmath>

namespace shipopt::detail {
namespace {

// Share of the span added on each side of a linear axis.
constexpr double kLinearMargin = 0.06;
// Relative spread up to which values count as one, and the relative half-span they get.
constexpr double kFlatRelativeSpread = 1e-5;
constexpr double kFlatRelativeShown = 0.01;
// Half-span around values that are all zero.
constexpr double kFlatZeroSpan = 1.0;
// Factor added below and above the positive values on a log axis.
constexpr double kLogMargin = 1.6;

struct Extent {
  double low = HUGE_VAL, high = -HUGE_VAL;  // low > high: no finite value
};

Extent finiteExtent(const std::vector<double>& values) {
  Extent e;
  for (double v : values) {
    if (!std::isfinite(v)) continue;
    e.low = std::min(e.low, v);
    e.high = std::max(e.high, v);
  }
  return e;
}

}  // namespace

bool sameWithinRoundOff(double a, double b) {
  return std::fabs(b - a) <= kFlatRelativeSpread * std::fabs(a / 2 + b / 2);
}

std::optional<double> commonValue(const std::vector<double>& values) {
  const Extent e = finiteExtent(values);
  if (e.low > e.high || !sameWithinRoundOff(e.low, e.high)) return std::nullopt;
  return e.low / 2 + e.high / 2;
}

AxisRange linearRange(const std::vector<double>& values) {
  const Extent e = finiteExtent(values);
  if (e.low > e.high) return {};
  if (const std::optional<double> middle = commonValue(values)) {
    const double shown =
        *middle == 0.0 ? kFlatZeroSpan : kFlatRelativeShown * std::fabs(*middle);
    return {*middle - shown, *middle + shown};
  }
  double margin = kLinearMargin * (e.high - e.low);
  // Ends of opposite signs near the largest double (a grid from -1e308 to 1e308) have a
  // span that overflows; scaled first, they do not.
  if (!std::isfinite(margin)) margin = kLinearMargin * e.high - kLinearMargin * e.low;
  return {e.low - margin, e.high + margin};
}

AxisRange logRange(const std::vector<double>& values) {
  double low = HUGE_VAL, high = 0.0;
  for (double v : values) {
    if (!std::isfinite(v) || v <= 0.0) continue;
    low = std::min(low, v);
    high = std::max(high, v);
  }
  if (high == 0.0) return {0.1, 1.0};
  return {low / kLogMargin, high * kLogMargin};
}

AxisRange withHeadroom(AxisRange range, double share, bool logarithmic) {
  if (logarithmic) {
    range.high = range.low * std::pow(range.high / range.low, 1 / (1 - share));
  } else {
    range.high = range.low + (range.high - range.low) / (1 - share);
  }
  return range;
}

}  // namespace shipopt::detail
