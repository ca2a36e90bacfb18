/*
 * Puts constraint values into words, for a run that finds no feasible design and for a start
 * outside its bounds. Each requirement's relative violation g_j is turned into an absolute
 * shortfall, and infeasibleMessage joins these with the bounds the design presses against. It all
 * rests on one numbering: the requirements first, then a lower and an upper bound for each design
 * variable in the order of x. Constraints from m on are not part of the problem and are passed
 * over.
 */
#include "descent/infeasibility.h"

#include <cmath>
#include <cstdio>

namespace shipopt::detail {

namespace {

constexpr int kRequirementCount = kFirstBoundConstraint;  // constraints 0..5
constexpr int kShortfallDigits = 3;     // a verdict's figures: enough to act on, no more
constexpr double kGroupedFrom = 999.5;  // from here %.3g would turn to exponent notation
constexpr double kMaxFullness = 0.15;  // the model's limit on Cb B / L, g_4 = Cb B / L / 0.15 − 1

struct VariableOf {
  const char* name;
  const char* unit;  // with its leading space, or empty
  const Bound* bound;
};

// The entries follow the order of x and of the bound constraints, so one index i serves all three.
// They point into data, which must outlive the array.
std::array<VariableOf, kDesignVariables> variablesOf(const ShipData& data) {
  const DesignBounds& b = data.bounds;
  return {{{"length", " m", &b.length},
           {"breadth", " m", &b.breadth},
           {"depth", " m", &b.depth},
           {"block coefficient", "", &b.blockCoefficient}}};
}

// Up to six significant digits without trailing zeros, so designs and bounds read more precisely
// than the shortfalls.
std::string general(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// Three significant digits, thousands set apart by a space as a naval architect writes them:
// 1830.4 → "1 830", 0.012345 → "0.0123".
std::string rounded(double value) {
  char text[64];
  // The negated comparison also catches NaN, and the second test infinity, so neither reaches the
  // logarithm below.
  if (!(std::fabs(value) >= kGroupedFrom) || !std::isfinite(value)) {
    std::snprintf(text, sizeof text, "%.*g", kShortfallDigits, value);
    return text;
  }
  // The weight of the last digit kept: 1830.4 has its leading digit in the thousands, so scale is
  // 10, and 183.04 rounds to 183 and gives 1830. A value of 999.7 has scale 1 and becomes 1000.
  const double scale =
      std::pow(10.0, std::floor(std::log10(std::fabs(value))) - (kShortfallDigits - 1));
  std::snprintf(text, sizeof text, "%.0f", std::round(value / scale) * scale);
  const std::string digits = text;
  const std::size_t sign = digits[0] == '-' ? 1 : 0;
  std::string grouped = digits.substr(0, sign);
  for (std::size_t i = sign; i < digits.size(); ++i) {
    // A space goes in wherever a multiple of three digits remains, but not before the first digit:
    // "-183000" becomes "-183 000", not "- 183 000".
    if (i > sign && (digits.size() - i) % 3 == 0) grouped += ' ';
    grouped += digits[i];
  }
  return grouped;
}

double displacement(const ShipModel& model, const Design& x) {
  // x holds length, breadth, depth and block coefficient in that order; the depth, x[2], plays no
  // part.
  return ((((x[3] * model.waterDensity) * model.displacementFactor) * model.draught) * x[0]) * x[1];
}

Shortfall shortfallOf(const ShipModel& model, const Design& x, int j, double g) {
  Shortfall s;
  s.constraint = j;
  // Each case multiplies g by the quantity it is relative to, which gives the amount in that
  // quantity's unit. The last two amounts are pure ratios and set no unit.
  switch (j) {
    case 0:
      s.amount = g * displacement(model, x);
      s.unit = "t";
      s.text = "the weight balance is short by " + rounded(s.amount) + " t of displacement";
      break;
    case 1:
      s.amount = g * displacement(model, x);
      s.unit = "t";
      s.text = "the displacement exceeds the weights by " + rounded(s.amount) + " t";
      break;
    case 2:
      // With g = required / capacity − 1, the missing volume is required · g / (1 + g): for 1000
      // m³ required and g = 0.25 the capacity is 800 and the shortfall 200.
      s.amount = model.requiredCapacity * g / (1 + g);
      s.unit = "m³";
      s.text = "capacity is short by " + rounded(s.amount) + " m³";
      break;
    case 3:
      s.amount = g * x[2];
      // Relative to the depth: g = 0.02 at a depth of 25 m is 0.5 m.
      s.unit = "m";
      s.text = "the freeboard is short by " + rounded(s.amount) + " m";
      break;
    case 4:
      s.amount = kMaxFullness * g;
      s.text = "the fullness Cb B / L is " + rounded(s.amount) + " above its limit " +
               rounded(kMaxFullness);
      break;
    default:
      // Relative to the design's own coefficient: g = 0.04 at 0.75 is 0.03 above a limit of 0.72.
      s.amount = g * x[3];
      s.text = "the block coefficient is " + rounded(s.amount) + " above its limit " +
               rounded(model.estimatedBlockCoefficient) + " for " + general(model.serviceSpeed) +
               " knots";
      break;
  }
  return s;
}

}  // namespace

std::vector<Shortfall> shortfalls(const ShipModel& model, const Design& x,
                                  const ConstraintValues& g, int m, double tolerance) {
  std::vector<Shortfall> result;
  for (int j = 0; j < m && j < kRequirementCount; ++j) {
    // A violation equal to the tolerance still counts as met.
    if (g[j] > tolerance) result.push_back(shortfallOf(model, x, j, g[j]));
  }
  return result;
}

std::string infeasibleMessage(const ShipModel& model, const Design& x, const ConstraintValues& g,
                              int m, double tolerance) {
  std::string text = "no feasible design: ";
  const std::vector<Shortfall> missed = shortfalls(model, x, g, m, tolerance);
  // Happens when no requirement exceeds the tolerance, for instance when only bounds are violated.
  if (missed.empty()) text += "the requirements cannot all be met";
  for (std::size_t k = 0; k < missed.size(); ++k) {
    if (k > 0) text += "; ";
    text += missed[k].text;
  }
  // The bounds the least-violation design presses against are what keeps it from the
  // requirements.
  const std::array<VariableOf, kDesignVariables> variables = variablesOf(model.data);
  std::string on;
  for (int i = 0; i < kDesignVariables; ++i) {
    // With six requirements, breadth (i = 1) has its lower bound at 8 and its upper at 9.
    const int lower = kFirstBoundConstraint + 2 * i;
    // Within the tolerance on either side counts as sitting at the bound; one violated by more is
    // not named.
    const bool atLower = lower < m && std::fabs(g[lower]) <= tolerance;
    const bool atUpper = lower + 1 < m && std::fabs(g[lower + 1]) <= tolerance;
    if (!atLower && !atUpper) continue;
    const VariableOf& v = variables[i];
    on += on.empty() ? "; the design of least violation sits at " : ", ";
    on += std::string(v.name) + " " + general(x[i]) + v.unit +
          (atLower && atUpper ? " (fixed by its bounds)"
           : atLower          ? " (its lower bound)"
                              : " (its upper bound)");
  }
  return text + on + "; the requirements or bounds must change";
}

std::vector<std::string> startOutsideBounds(const ShipData& data, const Design& start, int m) {
  std::vector<std::string> warnings;
  const std::array<VariableOf, kDesignVariables> variables = variablesOf(data);
  for (int i = 0; i < kDesignVariables; ++i) {
    const int lower = kFirstBoundConstraint + 2 * i;
    const VariableOf& v = variables[i];
    // Compared with the bounds themselves, without a tolerance; the test against m leaves out
    // bounds the problem does not impose.
    const bool below = lower < m && start[i] < v.bound->lower;
    // Excluding below keeps it to one warning per variable.
    const bool above = !below && lower + 1 < m && start[i] > v.bound->upper;
    // Most starts lie within their bounds: the words are made only for a warning.
    if (!below && !above) continue;
    const std::string value = std::string(v.name) + " " + general(start[i]) + v.unit;
    warnings.push_back("the start's " + value +
                       (below ? " is below its lower bound " : " is above its upper bound ") +
                       general(below ? v.bound->lower : v.bound->upper) + v.unit +
                       "; the run goes on");
  }
  return warnings;
}

}  // namespace shipopt::detail
