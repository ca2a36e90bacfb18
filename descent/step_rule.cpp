#include "descent/step_rule.h"

namespace shipopt::detail {

namespace {

double unitMargin(const DescentMetric&, const Design&, double length, double gamma) {
  return (length * gamma) * length;
}

LineSearchSummary unitSearch(const Design& x, const Design& d, double length, double phi0,
                             double beta, const std::function<double(const Design&)>& phi) {
  return lineSearch(x, d, length, phi0, beta, phi);
}

double newtonMargin(const DescentMetric& metric, const Design& d, double, double gamma) {
  return gamma * quadraticForm(metric, d);
}

LineSearchSummary newtonSearch(const Design& x, const Design& d, double, double phi0,
                               double beta, const std::function<double(const Design&)>& phi) {
  return lineSearchAlong(x, d, phi0, beta, phi);
}

constexpr StepRule kClassic{unitMargin, unitSearch, false, true, true};
constexpr StepRule kNewton{newtonMargin, newtonSearch, true, false, false};

}  // namespace

const StepRule& classicSteps() { return kClassic; }
const StepRule& newtonSteps() { return kNewton; }

}  // namespace shipopt::detail
