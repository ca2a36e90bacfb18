#include "plot/axis_range.h"

#include <algorithm>
#include <cmath>

namespace shipopt {
namespace {

// Share of the span added on each side of a linear axis.
constexpr double kLinearMargin = 0.06;
// Relative half-span below which values count as one level, and the half-span they get.
constexpr double kFlatRelativeSpan = 1e-6;
constexpr double kFlatRelativeShown = 0.01;
// Half-span around values that are all zero.
constexpr double kFlatZeroSpan = 1.0;
// Factor added below and above the positive values on a log axis.
constexpr double kLogMargin = 1.6;

}  // namespace

AxisRange linearRange(const std::vector<double>& values) {
  double low = HUGE_VAL, high = -HUGE_VAL;
  for (double v : values) {
    if (!std::isfinite(v)) continue;
    low = std::min(low, v);
    high = std::max(high, v);
  }
  if (low > high) return {};
  const double middle = low / 2 + high / 2;
  if ((high - low) / 2 <= kFlatRelativeSpan * std::fabs(middle)) {
    const double shown = middle == 0.0 ? kFlatZeroSpan : kFlatRelativeShown * std::fabs(middle);
    return {middle - shown, middle + shown};
  }
  const double margin = kLinearMargin * (high - low);
  return {low - margin, high + margin};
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

}  // namespace shipopt
