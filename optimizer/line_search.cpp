/*
 * Backtracks from x along the normalised direction, dividing the step by a fixed factor until the
 * descent function has fallen by at least stepSize·beta, then reports that trial and its value.
 */
#include "optimizer/line_search.h"

namespace shipopt {

LineSearchSummary lineSearch(const Design& x, const Design& direction, double directionLength,
                             double phi0, double beta,
                             const std::function<double(const Design&)>& phi,
                             const LineSearchOptions& options) {
  LineSearchSummary summary;
  double stepSize = options.initialStep;
  Design trial{};
  for (;;) {
    // Each trial starts from x itself, not from the last trial; directionLength divides every
    // component, so it must be nonzero.
    for (int i = 0; i < kDesignVariables; ++i) {
      const double unit = direction[i] / directionLength;
      trial[i] = (options.stepLengthFactor * stepSize) * unit + x[i];
    }
    ++summary.trials;
    const double phiTrial = phi(trial);
    // descent test: Φ(trial) ≤ Φ(x) − t·β
    if (phiTrial <= phi0 - stepSize * beta) {
      summary.accepted = true;
      summary.stepSize = stepSize;
      summary.trial = trial;
      summary.descentFunction = phiTrial;
      break;
    }
    // Repeated division can underflow to zero; the zero step has been tried by then, and the loop
    // ends without setting accepted.
    if (stepSize == 0) break;
    stepSize = stepSize / options.reduction;
  }
  return summary;
}

}  // namespace shipopt
