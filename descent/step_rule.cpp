/*
 * Supplies the two step rules as constant sets of functions and flags. A rule's margin gives the β
 * that its search then takes, so the two must stay paired.
 */
#include "descent/step_rule.h"

namespace shipopt::detail {

namespace {

double unitMargin(const std::vector<std::vector<double>>&, const Design&, double length,
                  double gamma) {
  return (length * gamma) * length;
}

LineSearchSummary unitSearch(const Design& x, const Design& d, double length, double phi0,
                             double beta, const std::function<double(const Design&)>& phi) {
  return lineSearch(x, d, length, phi0, beta, phi);
}

// dᵀHd, as Σᵢ dᵢ (Σ_k H_ik d_k).
double newtonMargin(const std::vector<std::vector<double>>& h, const Design& d, double,
                    double gamma) {
  // With H = 2I, d = (1, 1, 0, 0) and gamma 0.1 the sum is 4 and β is 0.4. Were dᵀHd negative, the
  // search's test would let Φ rise.
  double sum = 0.0;
  for (int i = 0; i < kDesignVariables; ++i) {
    double row = 0.0;
    for (int k = 0; k < kDesignVariables; ++k) row += h[i][k] * d[k];
    sum += d[i] * row;
  }
  return gamma * sum;
}

LineSearchSummary newtonSearch(const Design& x, const Design& d, double, double phi0,
                               double beta, const std::function<double(const Design&)>& phi) {
  return lineSearchAlong(x, d, phi0, beta, phi);
}

// The flags are positional: closesWithFullStep, retakesValues, endsWhenStalled.
constexpr StepRule kClassic{unitMargin, unitSearch, false, true, true};
constexpr StepRule kNewton{newtonMargin, newtonSearch, true, false, false};

}  // namespace

const StepRule& classicSteps() { return kClassic; }
const StepRule& newtonSteps() { return kNewton; }

}  // namespace shipopt::detail
