/*
 * Looks up the table row for each option, then checks that the rows can serve together. The result
 * holds either all three rows or the text of the first refusal met.
 */
#include "descent/strategies.h"

#include "descent/method_names.h"

namespace shipopt::detail {

namespace {

// "the metric must be 'identity' or 'bfgs', not the value 7".
template <class Value>
std::string unknown(const char* what, const std::vector<std::string>& names, Value value) {
  // The value matched no row and so has no name to print; its number stands in.
  return std::string("the ") + what + " must be " + nameList(names) + ", not the value " +
         std::to_string(static_cast<long long>(value));
}

}  // namespace

StrategyChoice strategiesFor(const OptimizeOptions& options) {
  StrategyChoice choice;
  Strategies s{findMetric(options.metric), findDirection(options.method),
               findGradients(options.gradients)};
  // The null checks must precede the pairing checks, which read through the gradient, metric and
  // direction rows. With several bad options, only the first in this order is reported.
  if (s.direction == nullptr) {
    choice.refusal = unknown("subproblem method", subproblemMethodNames(), options.method);
  } else if (s.metric == nullptr) {
    choice.refusal = unknown("metric", metricNames(), options.metric);
  } else if (s.gradients == nullptr) {
    choice.refusal = unknown("gradient method", gradientMethodNames(), options.gradients);
  } else if (s.gradients->needsExactMethod && s.direction->method != SubproblemMethod::kExact) {
    choice.refusal = std::string(s.gradients->name) + " gradients need the exact subproblem method";
  } else if (s.metric->needsExactMethod && s.direction->method != SubproblemMethod::kExact) {
    choice.refusal =
        std::string("the ") + s.metric->name + " metric needs the exact subproblem method";
  } else {
    choice.chosen = s;
  }
  return choice;
}

}  // namespace shipopt::detail
