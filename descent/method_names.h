#ifndef SHIPOPT_DESCENT_METHOD_NAMES_H_
#define SHIPOPT_DESCENT_METHOD_NAMES_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "descent/library.h"

namespace shipopt::detail {

// The words that name the subproblem method, the metric and the objective, on the command line
// and in a study's columns alike.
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

// "'a', 'b' or 'c'", for messages.
std::string nameList(const std::vector<std::string>& names);

}  // namespace shipopt::detail

#endif  // SHIPOPT_DESCENT_METHOD_NAMES_H_
