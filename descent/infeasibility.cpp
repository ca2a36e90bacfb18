#include "descent/infeasibility.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace shipopt::detail {

namespace {

constexpr int kRequirementCount = kFirstBoundConstraint;  // constraints 0..5
constexpr int kShortfallDigits = 3;     // a verdict's figures: enough to act on, no more
constexpr double kGroupedFrom = 999.5;  // from here %.3g would turn to exponent notation
constexpr double kMaxFullness = 0.15;  // the model's limit on Cb B / L, g_4 = Cb B / L / 0.15 − 1
constexpr int kChangeDigits = 4;  // a change's figure: finer than the shortfalls, which it undoes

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

// Thousands set apart by a space as a naval architect writes them, in the whole part of a
// decimal text: "170147.5" → "170 147.5".
std::string grouped(const std::string& digits) {
  const std::size_t sign = digits[0] == '-' ? 1 : 0;
  const std::size_t point = std::min(digits.find('.'), digits.size());
  std::string text = digits.substr(0, sign);
  for (std::size_t i = sign; i < point; ++i) {
    if (i > sign && (point - i) % 3 == 0) text += ' ';
    text += digits[i];
  }
  return text + digits.substr(point);
}

// Three significant digits, thousands grouped: 1830.4 → "1 830", 0.012345 → "0.0123".
std::string rounded(double value) {
  char text[64];
  if (!(std::fabs(value) >= kGroupedFrom) || !std::isfinite(value)) {
    std::snprintf(text, sizeof text, "%.*g", kShortfallDigits, value);
    return text;
  }
  const double scale =
      std::pow(10.0, std::floor(std::log10(std::fabs(value))) - (kShortfallDigits - 1));
  std::snprintf(text, sizeof text, "%.0f", std::round(value / scale) * scale);
  return grouped(text);
}

// A value to change a figure to, rounded towards the side on which the ship is possible
// (`down` for "at most") so that the figure read is one that will do: four significant
// digits, and whole units from 1 000 on: 170147.2 → "170 147", 291.27 up → "291.3".
std::string safeFigure(double value, bool down) {
  const int exponent = std::min(
      static_cast<int>(std::floor(std::log10(std::fabs(value)))) - (kChangeDigits - 1), 0);
  const double step = std::pow(10.0, exponent);
  const double figure = (down ? std::floor(value / step) : std::ceil(value / step)) * step;
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", -exponent, figure);
  return grouped(text);
}

// "a deadweight of at most 170 147 t", "a length bound of at least 291.3 m".
std::string changeText(const ShipData& data, const RequirementChange& change) {
  static constexpr struct {
    const char* key;
    const char* words;
  } kRequirementWords[] = {{"requirements.deadweight", "a deadweight"},
                           {"requirements.capacity", "a capacity"},
                           {"requirements.service_speed", "a service speed"},
                           {"requirements.draught", "a draught"}};
  std::string words;
  for (const auto& requirement : kRequirementWords) {
    if (change.key == requirement.key) words = requirement.words;
  }
  if (words.empty()) {
    // bounds.<variable>.lower or .upper, in the order of the bound constraints
    const std::vector<std::string> keys = requirementChangeKeys();
    const std::size_t firstBound = std::size(kRequirementWords);
    for (std::size_t k = firstBound; k < keys.size(); ++k) {
      if (keys[k] == change.key) {
        words = std::string("a ") + variablesOf(data)[(k - firstBound) / 2].name + " bound";
      }
    }
  }
  const bool down = change.to < change.from;
  return words + (down ? " of at most " : " of at least ") + safeFigure(change.to, down) +
         (change.unit.empty() ? "" : " " + change.unit);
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
                              int m, double tolerance,
                              const std::vector<RequirementChange>& changes) {
  std::string text = "no feasible design: ";
  const std::vector<Shortfall> missed = shortfalls(model, x, g, m, tolerance);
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
    const int lower = kFirstBoundConstraint + 2 * i;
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
  std::vector<std::string> possibleWith;
  for (const RequirementChange& change : changes) {
    if (change.possible()) possibleWith.push_back(changeText(model.data, change));
  }
  if (possibleWith.empty()) return text + on + "; the requirements or bounds must change";
  std::string with = "; possible with ";
  for (std::size_t k = 0; k < possibleWith.size(); ++k) {
    if (k > 0) with += k + 1 == possibleWith.size() ? " or " : ", ";
    with += possibleWith[k];
  }
  return text + on + with;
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
