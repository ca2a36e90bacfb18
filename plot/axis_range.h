#ifndef SHIPOPT_PLOT_AXIS_RANGE_H_
#define SHIPOPT_PLOT_AXIS_RANGE_H_

#include <vector>

namespace shipopt {

// An axis from `low` to `high`, set explicitly so that gnuplot never autoscales an empty or
// flat set of points into an error.
struct AxisRange {
  double low = 0.0;
  double high = 1.0;
};

// The span of the finite values, widened on each side so that no point sits on the frame.
// Values that agree to about six digits get ±1 % around them (±1 around zero), so that they
// show as one level and not as round-off magnified. No finite value gives [0, 1].
AxisRange linearRange(const std::vector<double>& values);
// The same for a log axis over the positive values, widened by a factor; none gives [0.1, 1].
AxisRange logRange(const std::vector<double>& values);
// The range with room added above it for a key, `share` of the new height.
AxisRange withHeadroom(AxisRange range, double share, bool logarithmic);

}  // namespace shipopt

#endif  // SHIPOPT_PLOT_AXIS_RANGE_H_
