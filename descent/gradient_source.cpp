/*
 * Picks one of three ways to take the gradients and charges the evaluations to the caller's
 * counters. The exact and copying sources delegate to free functions, while the in-place one
 * shifts the caller's own x.
 */
#include "descent/gradient_source.h"

#include "descent/constants.h"

namespace shipopt::detail {

Gradients GradientSource::at(Design& x, Evaluations& counts) const {
  ++counts.gradients;
  switch (kind_) {
    case Kind::kExact:
      return exactGradients(objective_, x);
    case Kind::kDifferences:
      counts.objective += 2 * kDesignVariables;
      counts.constraints += 2 * kDesignVariables;
      return centralDifferences(objective_, x);
    case Kind::kDifferencesInPlace:
      break;
  }
  counts.objective += 2 * kDesignVariables;
  if (m_ > 0) counts.constraints += 2 * kDesignVariables;
  return inPlace(x);
}

Gradients GradientSource::inPlace(Design& x) const {
  const ShipModel& model = *objective_.model;
  // v(x + h eᵢ) − v(x − h eᵢ) over 2h, x put back by the additions.
  const auto difference = [&x](int i, const auto& value) {
    x[i] = x[i] + kFiniteDifferenceStep;
    const double a = value();
    x[i] = x[i] - kFiniteDifferenceSpan;
    const double b = value();
    x[i] = x[i] + kFiniteDifferenceStep;
    return (a - b) / kFiniteDifferenceSpan;
  };
  Gradients result;
  // The order of these differences matters: x carries round-off from one into the next, so taking
  // the objective before the constraints, or swapping the loops, could change the last bits of the
  // results.
  for (int i = 0; i < kDesignVariables; ++i) {
    for (int j = 0; j < m_; ++j) {
      result.constraints[j][i] = difference(i, [&] { return model.constraint(j, x); });
    }
    result.objective[i] = difference(i, [&] { return objective_(x); });
  }
  return result;
}

}  // namespace shipopt::detail
