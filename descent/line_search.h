#ifndef SHIPOPT_DESCENT_LINE_SEARCH_H_
#define SHIPOPT_DESCENT_LINE_SEARCH_H_

#include <functional>

#include "descent/constants.h"
#include "ship/constraint_table.h"

namespace shipopt::detail {

// Backtracking along the unit direction u = d / ‖d‖:
//   trial(t) = (c t) u + x   for t = t0, t0 / r, t0 / r², … down to 0,
// accepting the first trial with Φ(trial) ≤ Φ(x) − t·β.
struct LineSearchOptions {
  double initialStep = kInitialStepSize;        // t0
  double stepLengthFactor = kStepLengthFactor;  // c: the first trial lies c·t0 from x
  double reduction = kStepReduction;            // r: t ← t / r after a refused trial
};

struct LineSearchSummary {
  bool accepted = false;  // false: even the trial at t = 0 was refused (Φ not a number)
  double stepSize = 0.0;  // t of the accepted trial; 0 when none was
  Design trial{};         // the accepted trial
  double descentFunction = 0.0;  // Φ(trial)
  int trials = 0;                // Φ evaluations made
};

// `phi` evaluates Φ at a trial point; `directionLength` is ‖d‖ > 0 and beta is γ‖d‖².
LineSearchSummary lineSearch(const Design& x, const Design& direction, double directionLength,
                             double phi0, double beta,
                             const std::function<double(const Design&)>& phi,
                             const LineSearchOptions& options = LineSearchOptions{});

// Backtracking along d itself, for a direction whose length is already a step (a quasi-Newton
// d): trial(t) = x + t d for t = t0, t0 / r, … down to 0, accepting the first trial with
// Φ(trial) ≤ Φ(x) − t·β (β = γ dᵀBd). The options' stepLengthFactor is not used.
LineSearchSummary lineSearchAlong(const Design& x, const Design& direction, double phi0,
                                  double beta, const std::function<double(const Design&)>& phi,
                                  const LineSearchOptions& options = LineSearchOptions{});

}  // namespace shipopt::detail

#endif  // SHIPOPT_DESCENT_LINE_SEARCH_H_
