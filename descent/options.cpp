#include "descent/options.h"

namespace shipopt {

const char* subproblemMethodName(SubproblemMethod method) {
  return method == SubproblemMethod::kExact ? "exact" : "branching";
}

const char* metricName(Metric metric) {
  switch (metric) {
    case Metric::kIdentity:
      return "identity";
    case Metric::kBfgs:
      return "bfgs";
  }
  return "unknown";
}

const char* objectiveName(Objective objective) {
  switch (objective) {
    case Objective::kCostRatio:
      return "ratio";
    case Objective::kBuildingCost:
      return "building-cost";
    case Objective::kFreightRate:
      return "freight-rate";
  }
  return "unknown";
}

const char* gradientMethodName(GradientMethod method) {
  return method == GradientMethod::kExact ? "exact" : "central";
}

std::optional<Conflict> checkCombination(SubproblemMethod method, Metric metric,
                                         GradientMethod gradients) {
  if (method == SubproblemMethod::kExact) return std::nullopt;
  if (metric == Metric::kBfgs) {
    return Conflict{ConflictKind::kMetricNeedsExactMethod, method, metric, gradients};
  }
  if (gradients == GradientMethod::kExact) {
    return Conflict{ConflictKind::kGradientsNeedExactMethod, method, metric, gradients};
  }
  return std::nullopt;
}

std::optional<Conflict> checkCombination(const Options& options) {
  return checkCombination(options.method, options.metricInUse(), options.gradientsInUse());
}

}  // namespace shipopt
