#ifndef SHIPOPT_DESCENT_METHOD_NAMES_H_
#define SHIPOPT_DESCENT_METHOD_NAMES_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "descent/library.h"

namespace shipopt::detail {

// The words that name the subproblem method, the metric, the objective and the gradients, on
// the command line and in a study's columns alike: those of the strategy tables
// (direction_table.h, metric_table.h, gradient_table.h), in their order.
std::vector<std::string> subproblemMethodNames();
std::vector<std::string> metricNames();
std::vector<std::string> objectiveNames();
std::vector<std::string> gradientMethodNames();

std::optional<SubproblemMethod> subproblemMethodNamed(std::string_view name);
std::optional<Metric> metricNamed(std::string_view name);
std::optional<Objective> objectiveNamed(std::string_view name);
std::optional<GradientMethod> gradientMethodNamed(std::string_view name);

// Whether a value is one of its enum's: a caller of the library may cast any int to one.
bool isKnown(SubproblemMethod method);
bool isKnown(Metric metric);
bool isKnown(Objective objective);
bool isKnown(GradientMethod method);

// Whether the branching search cannot serve it (its row says so; an unknown value is refused
// as unknown, not by this rule).
bool needsExactMethod(Metric metric);
bool needsExactMethod(GradientMethod method);

// "'a', 'b' or 'c'", for messages.
std::string nameList(const std::vector<std::string>& names);

}  // namespace shipopt::detail

#endif  // SHIPOPT_DESCENT_METHOD_NAMES_H_
