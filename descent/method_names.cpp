#include "descent/method_names.h"

namespace shipopt::detail {

namespace {

// Every value of each choice; their words come from the names the results print.
constexpr SubproblemMethod kMethods[] = {SubproblemMethod::kBranching, SubproblemMethod::kExact};
constexpr Metric kMetrics[] = {Metric::kIdentity, Metric::kBfgs};
constexpr Objective kObjectives[] = {Objective::kCostRatio, Objective::kBuildingCost,
                                     Objective::kFreightRate};
constexpr GradientMethod kGradientMethods[] = {GradientMethod::kCentral, GradientMethod::kExact};

template <class Value, std::size_t N>
std::vector<std::string> namesOf(const Value (&values)[N], const char* (*name)(Value)) {
  std::vector<std::string> names;
  for (Value value : values) names.emplace_back(name(value));
  return names;
}

template <class Value, std::size_t N>
std::optional<Value> valueNamed(const Value (&values)[N], const char* (*name)(Value),
                                std::string_view word) {
  for (Value value : values) {
    if (word == name(value)) return value;
  }
  return std::nullopt;
}

template <class Value, std::size_t N>
bool isOneOf(const Value (&values)[N], Value value) {
  for (Value known : values) {
    if (value == known) return true;
  }
  return false;
}

}  // namespace

bool isKnown(SubproblemMethod method) { return isOneOf(kMethods, method); }
bool isKnown(Metric metric) { return isOneOf(kMetrics, metric); }
bool isKnown(Objective objective) { return isOneOf(kObjectives, objective); }
bool isKnown(GradientMethod method) { return isOneOf(kGradientMethods, method); }

std::vector<std::string> subproblemMethodNames() {
  return namesOf(kMethods, subproblemMethodName);
}
std::vector<std::string> metricNames() { return namesOf(kMetrics, metricName); }
std::vector<std::string> objectiveNames() { return namesOf(kObjectives, objectiveName); }
std::vector<std::string> gradientMethodNames() {
  return namesOf(kGradientMethods, gradientMethodName);
}

std::optional<SubproblemMethod> subproblemMethodNamed(std::string_view name) {
  return valueNamed(kMethods, subproblemMethodName, name);
}
std::optional<Metric> metricNamed(std::string_view name) {
  return valueNamed(kMetrics, metricName, name);
}
std::optional<Objective> objectiveNamed(std::string_view name) {
  return valueNamed(kObjectives, objectiveName, name);
}

std::optional<GradientMethod> gradientMethodNamed(std::string_view name) {
  return valueNamed(kGradientMethods, gradientMethodName, name);
}

std::string nameList(const std::vector<std::string>& names) {
  std::string list;
  for (std::size_t k = 0; k < names.size(); ++k) {
    list += (k == 0 ? "" : k + 1 == names.size() ? " or " : ", ") + ("'" + names[k] + "'");
  }
  return list;
}

}  // namespace shipopt::detail
