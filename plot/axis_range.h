#ifndef SHIPOPT_PLOT_AXIS_RANGE_H_
#define SHIPOPT_PLOT_AXIS_RANGE_H_

#include <optional>
#include <vector>

namespace shipopt::detail {

// An axis from `low` to `high`, set explicitly so that gnuplot never autoscales an empty or
// flat set of points into an error.
struct AxisRange {
  double low = 0.0;
  double high = 1.0;
};

// The value the finite values share, when their whole spread is at most 1e-5 of their size:
// closer than a run with the default tolerances settles a design or an objective (starts of
// one case end up to a few parts in a million apart), and 3 mm on a 284 m ship. Drawing such
// a spread as contours or as a span of axis would show the stopping rule, not the ship.
// Nothing when no value is finite or they differ by more.
std::optional<double> commonValue(const std::vector<double>& values);
// Whether a and b are one value by that measure.
bool sameWithinRoundOff(double a, double b);

// The span of the finite values, widened on each side so that no point sits on the frame.
// Values with a common value get ±1 % around it (±1 around zero), so that they show as one
// level and not as round-off magnified. No finite value gives [0, 1].
AxisRange linearRange(const std::vector<double>& values);
// The same for a log axis over the positive values, widened by a factor; none gives [0.1, 1].
AxisRange logRange(const std::vector<double>& values);
// The range with room added above it for a key, `share` of the new height.
AxisRange withHeadroom(AxisRange range, double share, bool logarithmic);

}  // namespace shipopt::detail

#endif  // SHIPOPT_PLOT_AXIS_RANGE_H_
