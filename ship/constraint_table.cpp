#include "ship/constraint_table.h"

#include <charconv>
#include <cmath>

namespace shipopt::detail {

namespace {

// %.15g, or more digits where that does not read back to the same double, so that a report
// names a bound exactly as a file may have written it. (to_chars in the general format is
// printf's %g, without the locale, and many times faster: a sweep names 8 bounds per JSON line.)
std::string boundText(double value) {
  constexpr double kExactIntegers = 1e15;  // %.15g writes every whole number below as digits
  char text[40];
  if (value == std::trunc(value) && value > 0.0 && value < kExactIntegers) {
    return std::string(text, std::to_chars(text, text + sizeof text, static_cast<long long>(value)).ptr);
  }
  char* end = text;
  for (int digits = 15; digits <= 17; ++digits) {
    end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, digits).ptr;
    double back = 0.0;
    std::from_chars(text, end, back);
    if (back == value) break;
  }
  return std::string(text, end);
}

struct BoundOf {
  const char* variable;
  const Bound* bound;
};

// Each design variable's name and bounds, in the order of the bound constraints.
std::array<BoundOf, kDesignVariables> boundsOf(const ShipData& data) {
  const DesignBounds& b = data.bounds;
  return {{{"length", &b.length},
           {"breadth", &b.breadth},
           {"depth", &b.depth},
           {"block coefficient", &b.blockCoefficient}}};
}

}  // namespace

}  // namespace shipopt::detail

namespace shipopt {

using namespace detail;

const char* constraintId(int j) {
  static constexpr const char* kIds[kConstraintCount] = {
      "weight_balance_upper", "weight_balance_lower",    "capacity",
      "freeboard",            "fullness",                "block_coefficient_limit",
      "length_lower",         "length_upper",            "breadth_lower",
      "breadth_upper",        "depth_lower",             "depth_upper",
      "block_coefficient_lower", "block_coefficient_upper"};
  return j >= 0 && j < kConstraintCount ? kIds[j] : "unknown";
}

}  // namespace shipopt

namespace shipopt::detail {

double maxViolation(const ConstraintValues& g, int m) {
  double result = 0.0;
  for (int j = 0; j < m; ++j) {
    if (result < g[j]) result = g[j];
  }
  return result;
}

double reportedViolation(const ConstraintValues& g, int m) {
  double result = 0.0;
  for (int j = 0; j < m; ++j) {
    if (std::isnan(g[j]) || g[j] > result) result = g[j];  // once NaN, NaN stays
  }
  return result;
}

}  // namespace shipopt::detail

namespace shipopt {

using namespace detail;

std::string constraintName(const ShipData& data, int j) {
  switch (j) {
    case 0:
      return "weight balance (weights <= displacement)";
    case 1:
      return "weight balance (weights >= displacement)";
    case 2:
      return "capacity";
    case 3:
      return "freeboard";
    case 4:
      return "fullness Cb B / L";
    case 5:
      return "block coefficient (Watson-Gilfillan)";
    default:
      break;
  }
  const std::array<BoundOf, kDesignVariables> variables = boundsOf(data);
  if (j < kFirstBoundConstraint || j >= kConstraintCount) return "unknown constraint";
  const int k = j - kFirstBoundConstraint;
  const auto& v = variables[k / 2];
  return k % 2 == 0 ? std::string(v.variable) + " >= " + boundText(v.bound->lower)
                    : std::string(v.variable) + " <= " + boundText(v.bound->upper);
}

}  // namespace shipopt

namespace shipopt::detail {

std::vector<EqualityPair> equalityPairs(const ShipData& data, int m) {
  std::vector<EqualityPair> pairs;
  if (m >= 2) pairs.push_back({"weight balance", 0, 1});
  const std::array<BoundOf, kDesignVariables> variables = boundsOf(data);
  for (int i = 0; i < kDesignVariables; ++i) {
    const int lower = kFirstBoundConstraint + 2 * i;
    if (variables[i].bound->lower == variables[i].bound->upper && lower + 1 < m) {
      pairs.push_back({std::string(variables[i].variable) + " fixed", lower, lower + 1});
    }
  }
  return pairs;
}

}  // namespace shipopt::detail
