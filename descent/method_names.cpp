/*
 * Translates between the words that name methods, metrics, objectives and gradients and their enum
 * values. Three of the four kinds are read from their strategy tables, so a row added there is
 * listed and recognised here without an edit; objectives have no such table here and are searched
 * in kObjectives. A word that matches nothing gives nullopt, not a default.
 */
#include "descent/method_names.h"

#include "descent/direction_table.h"
#include "descent/gradient_table.h"
#include "descent/metric_table.h"

namespace shipopt::detail {

namespace {

// Every objective; its words come from the names the results print.
constexpr Objective kObjectives[] = {Objective::kCostRatio, Objective::kBuildingCost,
                                     Objective::kFreightRate};

template <class Row>
std::vector<std::string> wordsOf(KeyList<Row> rows) {
  std::vector<std::string> names;
  for (const Row& row : rows) names.emplace_back(row.name);
  return names;
}

// The member pointer says which field of the row holds the enum value, so one template serves
// tables with different row types. A null row, from a failed lookup, becomes nullopt.
template <class Value, class Row>
std::optional<Value> valueOf(const Row* row, Value Row::*field) {
  if (row == nullptr) return std::nullopt;
  return row->*field;
}

}  // namespace

bool isKnown(SubproblemMethod method) { return findDirection(method) != nullptr; }
bool isKnown(Metric metric) { return findMetric(metric) != nullptr; }
bool isKnown(Objective objective) {
  for (Objective known : kObjectives) {
    if (objective == known) return true;
  }
  return false;
}
bool isKnown(GradientMethod method) { return findGradients(method) != nullptr; }

std::vector<std::string> subproblemMethodNames() { return wordsOf(directionRows()); }
std::vector<std::string> metricNames() { return wordsOf(metricRows()); }
std::vector<std::string> objectiveNames() {
  std::vector<std::string> names;
  for (Objective objective : kObjectives) names.emplace_back(objectiveName(objective));
  return names;
}
std::vector<std::string> gradientMethodNames() { return wordsOf(gradientRows()); }

std::optional<SubproblemMethod> subproblemMethodNamed(std::string_view name) {
  return valueOf(findDirection(name), &DirectionRow::method);
}
std::optional<Metric> metricNamed(std::string_view name) {
  return valueOf(findMetric(name), &MetricRow::metric);
}
// Compares with the same objectiveName() words that objectiveNames() lists, exactly and with case,
// so a listed word is found again.
std::optional<Objective> objectiveNamed(std::string_view name) {
  for (Objective objective : kObjectives) {
    if (name == objectiveName(objective)) return objective;
  }
  return std::nullopt;
}
std::optional<GradientMethod> gradientMethodNamed(std::string_view name) {
  return valueOf(findGradients(name), &GradientRow::method);
}

bool needsExactMethod(Metric metric) {
  const MetricRow* row = findMetric(metric);
  return row != nullptr && row->needsExactMethod;
}
bool needsExactMethod(GradientMethod method) {
  const GradientRow* row = findGradients(method);
  return row != nullptr && row->needsExactMethod;
}

std::string nameList(const std::vector<std::string>& names) {
  std::string list;
  for (std::size_t k = 0; k < names.size(); ++k) {
    // The first name is tested before the last, so a single name gets no " or ": one gives 'a',
    // two give 'a' or 'b'. An empty list gives an empty string.
    list += (k == 0 ? "" : k + 1 == names.size() ? " or " : ", ") + ("'" + names[k] + "'");
  }
  return list;
}

}  // namespace shipopt::detail
