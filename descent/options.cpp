/*
 * Gives the option enums their printed names and tells whether a method, metric and gradients go
 * together. Names of methods, metrics and gradients come from the rows of their tables, those of
 * objectives from a switch.
 */
#include "descent/options.h"

#include "descent/direction_table.h"
#include "descent/gradient_table.h"
#include "descent/metric_table.h"
#include "descent/method_names.h"

namespace shipopt {

namespace {

// A value outside its table, which a caller may cast from any int.
constexpr const char* kUnknownName = "unknown";

template <class Row>
const char* nameOf(const Row* row) {
  // A lookup that finds no row gives null, so the result is a printable string even then.
  return row != nullptr ? row->name : kUnknownName;
}

}  // namespace

const char* subproblemMethodName(SubproblemMethod method) {
  return nameOf(detail::findDirection(method));
}

const char* metricName(Metric metric) { return nameOf(detail::findMetric(metric)); }

const char* objectiveName(Objective objective) {
  switch (objective) {
    case Objective::kCostRatio:
      return "ratio";
    case Objective::kBuildingCost:
      return "building-cost";
    case Objective::kFreightRate:
      return "freight-rate";
  }
  // Reached by a value cast from outside the enumerators; the switch has no default.
  return kUnknownName;
}

const char* gradientMethodName(GradientMethod method) {
  return nameOf(detail::findGradients(method));
}

std::optional<Conflict> checkCombination(SubproblemMethod method, Metric metric,
                                         GradientMethod gradients) {
  // The exact method conflicts with nothing, so the tests below concern other methods only.
  if (method == SubproblemMethod::kExact) return std::nullopt;
  // The metric is tested first: when both it and the gradients need the exact method, only the
  // metric's conflict is reported.
  if (detail::needsExactMethod(metric)) {
    return Conflict{ConflictKind::kMetricNeedsExactMethod, method, metric, gradients};
  }
  if (detail::needsExactMethod(gradients)) {
    return Conflict{ConflictKind::kGradientsNeedExactMethod, method, metric, gradients};
  }
  return std::nullopt;
}

std::optional<Conflict> checkCombination(const Options& options) {
  return checkCombination(options.method, options.metricInUse(), options.gradientsInUse());
}

}  // namespace shipopt
