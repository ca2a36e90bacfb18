/*
 * Turns option words into numbers, designs and messages for the command declarations. The
 * validators return an empty string to accept a value and the complaint to refuse it, and
 * readStartDesign() follows the same convention. Typed text is passed through echoedItem() before
 * a message quotes it.
 */
#include "app/option_checks.h"

#include <cctype>
#include <limits>
#include <optional>

#include "descent/method_names.h"
#include "format/closest_name.h"
#include "format/printable_text.h"
#include "study/number_text.h"

namespace shipopt::detail {

CLI::Validator oneOf(std::vector<std::string> names) {
  const std::string list = nameList(names);
  // The lambda owns copies of the names and their list, because the validator is called long after
  // this function has returned.
  return CLI::Validator(
      [names, list](std::string& value) -> std::string {
        for (const std::string& name : names) {
          if (value == name) return {};
        }
        return "takes " + list + ", not '" + echoedItem(value) + "'";
      },
      "");
}

std::string unknownArgument(const std::string& arg, const CLI::App& app) {
  std::string message = "unknown argument '" + echoedItem(arg) + "'";
  if (arg.rfind("--", 0) != 0) return message;
  std::vector<std::string> names;
  for (const CLI::Option* option : app.get_options()) {
    for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
  }
  // Only the part before '=' is compared, so '--metic=bfgs' is matched as '--metic'; without an
  // '=', find() gives npos and the whole argument is used.
  return message + didYouMean(arg.substr(0, arg.find('=')), names);
}

namespace {

bool hasBlankEdge(const std::string& text) {
  const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  // The empty test comes first because front() and back() need at least one character.
  return text.empty() || blank(text.front()) || blank(text.back());
}

}  // namespace

std::optional<double> optionNumber(const std::string& text) {
  if (hasBlankEdge(text)) return std::nullopt;
  return parseFiniteNumber(text);
}

std::optional<int> optionCount(const std::string& text) {
  if (hasBlankEdge(text)) return std::nullopt;
  return parseCount(text);
}

int positiveCount(const std::string& text) {
  // Ten digits are enough for the largest int, 2147483647, and even 9999999999 fits a long long,
  // so the sum below cannot overflow. Leading zeros count towards the ten: '007' gives 7, but
  // eleven digits give 0 whatever their value.
  if (text.empty() || text.size() > 10) return 0;
  long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value <= std::numeric_limits<int>::max() ? static_cast<int>(value) : 0;
}

CLI::Validator passCountCheck() {
  return CLI::Validator(
      [](std::string& value) -> std::string {
        if (positiveCount(value) > 0) return {};
        return "takes a whole number from 1 to " +
               std::to_string(std::numeric_limits<int>::max()) + ", not '" + echoedItem(value) +
               "'";
      },
      "");
}

std::string readStartDesign(const std::string& text, Design& design) {
  static constexpr const char* kDesignNames[] = {"length", "breadth", "depth",
                                                 "block coefficient"};
  std::vector<std::string> values;
  std::string::size_type from = 0;
  for (std::string::size_type comma; (comma = text.find(',', from)) != std::string::npos;
       from = comma + 1) {
    values.push_back(text.substr(from, comma - from));
  }
  // The piece after the last comma is kept even when empty: '100,20,10,' yields four values and is
  // then refused for its empty block coefficient, while '100,20,10' fails the count.
  values.push_back(text.substr(from));
  if (values.size() != design.size()) {
    return "--start: takes the four values L,B,D,Cb, not '" + echoedItem(text) + "'";
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::optional<double> value = optionNumber(values[i]);
    if (!value || !(*value > 0.0)) {
      return std::string("--start: the starting ") + kDesignNames[i] + " '" +
             echoedItem(values[i]) + "' is not a positive number";
    }
    // Values are stored as they pass, so a refusal at the third leaves the first two already
    // changed in `design`; callers should use it only after an empty return.
    design[i] = *value;
  }
  return {};
}

std::string conflictUsage(const Conflict& conflict) {
  // Any kind other than kMetricNeedsExactMethod is worded as a gradients conflict, so a new
  // ConflictKind needs its own case here.
  const std::string choice =
      conflict.kind == ConflictKind::kMetricNeedsExactMethod
          ? std::string("--metric=") + metricName(conflict.metric)
          : std::string("--gradients=") + gradientMethodName(conflict.gradients);
  return choice + " needs --qp=" + subproblemMethodName(SubproblemMethod::kExact);
}

CLI::Validator fileNameCheck() {
  return CLI::Validator(
      [](std::string& value) -> std::string {
        return value.empty() ? std::string("needs a file name") : std::string();
      },
      "");
}

}  // namespace shipopt::detail
