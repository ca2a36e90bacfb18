/*
 * Finds a step that lowers Φ enough by trying ever shorter steps from x. The two public searches
 * differ just in how a step size becomes a trial point; each wraps that rule in a lambda and hands
 * it to backtrack, which runs the shared loop and fills the summary. phi is called once per trial,
 * and nothing is kept between calls.
 */
#include "descent/line_search.h"

namespace shipopt::detail {

namespace {

// The halving loop of both searches; `trialAt(t, trial)` places the trial of step size t.
template <typename TrialAt>
LineSearchSummary backtrack(const TrialAt& trialAt, double phi0, double beta,
                            const std::function<double(const Design&)>& phi,
                            const LineSearchOptions& options) {
  LineSearchSummary summary;
  double stepSize = options.initialStep;
  Design trial{};
  for (;;) {
    trialAt(stepSize, trial);
    ++summary.trials;
    // A Φ that is not a number compares false below, so the trial is refused and the step shrinks.
    const double phiTrial = phi(trial);
    // descent test: Φ(trial) ≤ Φ(x) − t·β
    if (phiTrial <= phi0 - stepSize * beta) {
      summary.accepted = true;
      summary.stepSize = stepSize;
      summary.trial = trial;
      summary.descentFunction = phiTrial;
      break;
    }
    // Tested after the trial, so t = 0 itself is tried once before the search gives up.
    if (stepSize == 0) break;
    stepSize = stepSize / options.reduction;
  }
  return summary;
}

}  // namespace

LineSearchSummary lineSearch(const Design& x, const Design& direction, double directionLength,
                             double phi0, double beta,
                             const std::function<double(const Design&)>& phi,
                             const LineSearchOptions& options) {
  const auto trialAt = [&](double stepSize, Design& trial) {
    for (int i = 0; i < kDesignVariables; ++i) {
      // Dividing by the length first makes the distance moved c·t whatever ‖d‖ is; a zero length
      // would divide by zero.
      const double unit = direction[i] / directionLength;
      trial[i] = (options.stepLengthFactor * stepSize) * unit + x[i];
    }
  };
  return backtrack(trialAt, phi0, beta, phi, options);
}

LineSearchSummary lineSearchAlong(const Design& x, const Design& direction, double phi0,
                                  double beta, const std::function<double(const Design&)>& phi,
                                  const LineSearchOptions& options) {
  const auto trialAt = [&](double stepSize, Design& trial) {
    for (int i = 0; i < kDesignVariables; ++i) trial[i] = x[i] + stepSize * direction[i];
  };
  return backtrack(trialAt, phi0, beta, phi, options);
}

}  // namespace shipopt::detail
