/*
 * Turns the raw constraint values and multipliers of a finished run into per-constraint and
 * per-equality states, so that presenters need no tests of their own.
 */
#include "report/result_view.h"

#include <algorithm>
#include <cmath>

namespace shipopt::detail {

ResultView resultView(const OptimizeResult& result, const ShipData& ship) {
  ResultView view;
  view.constraintCount = result.constraintCount;
  view.largestViolation = reportedViolation(result.constraints, result.constraintCount);
  // May be less than constraintCount, even 0; it guards each read of multipliers below.
  const int known = static_cast<int>(result.multipliers.size());
  for (int j = 0; j < result.constraintCount; ++j) {
    ConstraintState& state = view.constraints[j];
    state.value = result.constraints[j];
    state.active = std::fabs(state.value) <= kActiveTolerance;
    state.violated = state.value > kActiveTolerance;
    state.known = j < known;
    if (state.known) state.multiplier = result.multipliers[j];
  }
  for (EqualityPair& pair : equalityPairs(ship, result.constraintCount)) {
    EqualityState state;
    // Testing the second index alone covers both as long as it is the larger of the pair.
    state.known = pair.second < known;
    if (state.known)
      state.multiplier = result.multipliers[pair.first] - result.multipliers[pair.second];
    // Moved only after its indices have been read.
    state.pair = std::move(pair);
    view.equalities.push_back(std::move(state));
  }
  return view;
}

}  // namespace shipopt::detail
