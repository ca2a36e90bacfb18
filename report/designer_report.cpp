/*
 * Turns a finished run into text for a designer and, separately, into short names for its binding
 * constraints. writeDesignerReport fixes the order of the parts, and the helpers above it supply
 * the phrases and price lists. Both public functions take the state of the constraints from a
 * ResultView and tell a variable's bounds from the other constraints by comparing the index with
 * kFirstBoundConstraint. Prices are gathered as PriceLine rows before they are written, because
 * the column width depends on the longest one. firstPrices records the keys it has priced, and the
 * list of other figures then leaves those out.
 */
#include "report/designer_report.h"

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "format/readable_number.h"
#include "report/constants.h"
#include "report/outcome_text.h"
#include "report/result_view.h"
#include "ship/ship_data_keys.h"
#include "ship/constraint_table.h"
#include "ship/ship_data_file.h"

namespace shipopt::detail {

namespace {

// The rows of kVariables stand in the order of Design, so an index from variableOf picks the
// words, the bound and the design value of the same variable.
struct VariableWords {
  const char* name;
  // An empty unit is also the test for a ratio in firstPrices, which then quotes the price for
  // kRatioStep instead of one whole unit.
  const char* unit;     // empty for a ratio
  const char* perUnit;  // "metre": the unit a price is quoted for
};
constexpr VariableWords kVariables[kDesignVariables] = {
    {"length", "m", "metre"},
    {"breadth", "m", "metre"},
    {"depth", "m", "metre"},
    {"block coefficient", "", ""},
};
// The middle part of a sensitivity key: firstPrices builds "bounds.length.lower" from it, so a
// spelling that differs from the ship data's key finds no entry and the bound gets no price line.
constexpr const char* kBoundKeyNames[kDesignVariables] = {"length", "breadth", "depth",
                                                          "block_coefficient"};

// The requirements a designer asks the price of first, and how one unit of each is said.
struct RequirementWords {
  // Must match the key of a Sensitivity exactly; a requirement without an entry is left out of the
  // list without a message.
  const char* key;
  const char* oneMore;
};
constexpr RequirementWords kRequirements[] = {
    {"requirements.deadweight", "one more tonne of deadweight"},
    {"requirements.service_speed", "one more knot of service speed"},
    {"requirements.capacity", "one more cubic metre of capacity"},
    {"requirements.draught", "one more metre of design draught"},
};

// A ratio has an empty unit and gets no trailing space, so a comma or full stop can follow the
// number directly.
std::string withUnit(double value, const char* unit) {
  return threeFigures(value) + (unit[0] == '\0' ? "" : std::string(" ") + unit);
}

// Bound constraints are lower, upper, lower, … from kFirstBoundConstraint, one pair a variable.
int variableOf(int j) { return (j - kFirstBoundConstraint) / 2; }
// Offsets 4 and 5 from the first bound both give variable 2, the depth; 4 is even and so its lower
// bound, 5 its upper. Both helpers expect j at or above kFirstBoundConstraint.
bool isLower(int j) { return (j - kFirstBoundConstraint) % 2 == 0; }

// The result refers into the ship passed in and is valid only as long as that ship is.
const Bound& boundOf(const ShipData& ship, int variable) {
  const Bound* bounds[kDesignVariables] = {&ship.bounds.length, &ship.bounds.breadth,
                                           &ship.bounds.depth, &ship.bounds.blockCoefficient};
  // The index is not checked: it must lie from 0 to kDesignVariables - 1, in the order of the
  // array above.
  return *bounds[variable];
}

// Equality is exact, so bounds that differ in the last digit count as a range, not as a fixed
// value.
bool isFixed(const ShipData& ship, int variable) {
  const Bound& bound = boundOf(ship, variable);
  return bound.lower == bound.upper;
}

// "the weight balance; the freeboard at its least, 7.43 m; …", or "none".
std::string bindingWords(const OptimizeResult& result, const ShipData& ship,
                         const ResultView& view) {
  std::vector<std::string> words;
  // The count is tested first, so a constraint that the run did not have is never looked up and
  // reads as inactive.
  const auto active = [&](int j) { return j < view.constraintCount && view.constraints[j].active; };
  // Constraints 0 and 1 are the two sides of one balance, so either of them being active gives a
  // single phrase.
  if (active(0) || active(1)) words.push_back("the weight balance");
  if (active(2)) {
    words.push_back("the capacity, " + withUnit(ship.requirements.capacity, "m³"));
  }
  if (active(3)) {
    words.push_back("the freeboard at its least, " + withUnit(result.derived.freeboard, "m"));
  }
  if (active(4)) words.push_back("the fullness limit on Cb B / L");
  if (active(5)) {
    words.push_back("the block coefficient at its Watson\u2013Gilfillan limit, " +
                    threeFigures(result.design[3]) + " for " +
                    withUnit(ship.requirements.serviceSpeed, "knots"));
  }
  for (int j = kFirstBoundConstraint; j < view.constraintCount; ++j) {
    if (!active(j)) continue;
    const int i = variableOf(j);
    const VariableWords& v = kVariables[i];
    const Bound& bound = boundOf(ship, i);
    if (isFixed(ship, i)) {
      // Both of a fixed variable's bounds hold; it is said once, at the lower.
      if (isLower(j)) words.push_back(std::string(v.name) + " fixed at " + withUnit(bound.lower, v.unit));
      continue;
    }
    words.push_back(std::string(v.name) + " at its " + (isLower(j) ? "lower" : "upper") +
                    " bound, " + withUnit(isLower(j) ? bound.lower : bound.upper, v.unit));
  }
  if (words.empty()) return "none";
  std::string text;
  // The separator goes before each phrase except the first, which is the one that finds the text
  // still empty.
  for (const std::string& w : words) text += (text.empty() ? "" : "; ") + w;
  return text;
}

// Gives nullptr when no entry has the key, which callers must test. The pointer refers into
// s.entries and lasts no longer than they do.
const Sensitivity* entryFor(const Sensitivities& s, const std::string& key) {
  for (const Sensitivity& entry : s.entries) {
    if (entry.key == key) return &entry;
  }
  return nullptr;
}

// dC/dp, or 0 where its whole effect on the cost is round-off.
double price(const Sensitivity& entry, const ShipData& ship, double cost) {
  // The figure is looked up in a copy, so the caller's ship data stays as it is.
  ShipData copy = ship;
  const double* figure = figureAt(copy, entry.key);
  // Where the key leads to no figure, the derivative is weighed as if the figure were 1.
  const double scale = figure != nullptr ? std::fabs(*figure) : 1.0;
  // With a cost of 5e7 the limit is 0.05. A figure of 20 with a derivative of 0.001 moves the cost
  // by 0.02 and is priced 0; a derivative of 10 gives 200 and is kept with its sign, as absolute
  // values serve the comparison alone.
  return std::fabs(entry.buildingCost) * scale <= kNegligibleCostShare * std::fabs(cost)
             ? 0.0
             : entry.buildingCost;
}

// One row of a price list. The value already includes the step that the words speak of, so
// writePrices prints it without scaling.
struct PriceLine {
  std::string words;
  double value;
};

// Lists the requirements in the order of their table, then the active bounds in the order of the
// constraints. Keys that went into a row are appended to `used`. The result must hold
// sensitivities, since they are dereferenced without a test.
std::vector<PriceLine> firstPrices(const OptimizeResult& result, const ShipData& ship,
                                   const ResultView& view, std::vector<std::string>& used) {
  const Sensitivities& s = *result.sensitivities;
  const double cost = result.cost.building();
  std::vector<PriceLine> lines;
  for (const RequirementWords& r : kRequirements) {
    if (const Sensitivity* entry = entryFor(s, r.key)) {
      lines.push_back({r.oneMore, price(*entry, ship, cost)});
      used.push_back(r.key);
    }
  }
  for (int j = kFirstBoundConstraint; j < view.constraintCount; ++j) {
    if (!view.constraints[j].active) continue;
    const int i = variableOf(j);
    const VariableWords& v = kVariables[i];
    const std::string bound = std::string("bounds.") + kBoundKeyNames[i];
    const Sensitivity* lower = entryFor(s, bound + ".lower");
    const Sensitivity* upper = entryFor(s, bound + ".upper");
    // Both entries are needed, even for a bound with one active side; otherwise the bound gets no
    // row and its keys stay out of `used`.
    if (lower == nullptr || upper == nullptr) continue;
    const bool ratio = v.unit[0] == '\0';
    // A derivative of 3,000,000 for a whole unit of block coefficient becomes 30,000 beside the
    // words "0.01 more of"; a length keeps its price for one metre.
    const double step = ratio ? kRatioStep : 1.0;
    const std::string amount = ratio ? "0.01 more of " : std::string("one more ") + v.perUnit + " of ";
    if (isFixed(ship, i)) {
      // The lower bound speaks for the pair; without this skip a fixed variable would be listed
      // twice with the same sum.
      if (!isLower(j)) continue;
      // Moving a fixed value moves both bounds.
      lines.push_back({amount + "the fixed " + v.name,
                       step * (price(*lower, ship, cost) + price(*upper, ship, cost))});
      // Both keys are marked because the row holds the sum of their prices.
      used.push_back(bound + ".lower");
      used.push_back(bound + ".upper");
      continue;
    }
    // Only the active side is priced: raising a lower bound reads "one more metre of least
    // length", raising an upper one "one more metre of allowed length".
    const Sensitivity* entry = isLower(j) ? lower : upper;
    lines.push_back({amount + (isLower(j) ? "least " : "allowed ") + v.name,
                     step * price(*entry, ship, cost)});
    used.push_back(entry->key);
  }
  return lines;
}

// Characters on a UTF-8 terminal: the bytes that begin one ("m³" is two).
std::size_t columns(const std::string& text) {
  // Bytes of the form 10xxxxxx continue a character and are not counted, so the three bytes of
  // "m³" give 2.
  std::size_t count = 0;
  for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

// `per` follows each sum: "/t" for a freight rate's.
void writePrices(const std::vector<PriceLine>& lines, const std::string& currency,
                 std::ostream& out, const char* per = "") {
  // The first loop finds the widest label and the second pads to it, so the sums start in one
  // column. The width is never below a label's own, so the padding count cannot wrap round; the
  // added 1 keeps a blank after the longest.
  std::size_t width = 0;
  for (const PriceLine& line : lines) width = std::max(width, columns(line.words));
  for (const PriceLine& line : lines) {
    out << "  " << line.words << ":" << std::string(width - columns(line.words) + 1, ' ')
        << moneyText(line.value, currency, true) << per << "\n";
  }
}

// "per t", "per knot", "per 0.01": the unit of a figure that a price is quoted for.
std::string perUnit(const std::string& key) {
  const std::string unit = shipDataUnit(key);
  // A unit that itself starts with "per " would read "per per …", so it becomes "per unit", as
  // does a figure without a unit.
  if (unit.empty() || unit.rfind("per ", 0) == 0) return "per unit";
  // These units are stored in the plural and lose their last letter: "knots" gives "per knot". A
  // new plural unit has to be added here to read right.
  const bool plural = unit == "knots" || unit == "years" || unit == "days";
  return "per " + (plural ? unit.substr(0, unit.size() - 1) : unit);
}

// "Required freight rate 12.7 USD/t of cargo …": the year in a paragraph.
void writeYearInService(const DerivedQuantities& d, const std::string& currency,
                        std::ostream& out) {
  const ServiceYearOf<double>& y = d.year;
  out << "Required freight rate " << threeFigures(y.freightRate) << " " << currency
      << "/t of cargo\n"
      << "  a year: capital " << moneyText(y.capitalCharge, currency) << ", running "
      << moneyText(y.runningCost, currency) << ", voyages " << moneyText(y.voyageCost, currency)
      << "\n"
      << "  " << threeFigures(y.roundTrips) << " round trips of " << withUnit(y.seaDays, "days")
      << " at sea and " << withUnit(y.portDays, "days") << " in port, "
      << withUnit(y.annualCargo, "t") << " of cargo a year\n"
      << "  fuel " << withUnit(y.dailySeaFuel, "t") << " a day at sea, "
      << withUnit(y.annualFuel, "t") << " a year, CO₂ " << withUnit(y.annualCarbon, "t")
      << " a year\n"
      << "  EEDI " << withUnit(y.attainedEedi, "g/(t·nm)") << " against phase 3's "
      << threeFigures(y.requiredEedi) << "; CII " << threeFigures(y.attainedCii)
      << " against " << threeFigures(y.requiredCii) << ", rating " << d.ciiRating << "\n\n";
}

// The freight rate's price of each figure of the year: "per USD per t of fuel" where the
// figure is itself a sum of money.
void writeYearPrices(const Sensitivities& sensitivities, const std::string& currency,
                     std::ostream& out) {
  std::vector<PriceLine> lines;
  for (const Sensitivity& entry : sensitivities.entries) {
    // The section is the key up to its first dot; a key without a dot is taken whole, because
    // substr accepts npos as a length.
    if (!isServiceYearKey(entry.key.substr(0, entry.key.find('.')))) continue;
    const std::string unit = shipDataUnit(entry.key);
    const std::string per =
        unit.rfind("per ", 0) == 0 ? "per " + currency + " " + unit : perUnit(entry.key);
    // The freight rate's derivative goes in unfiltered: price() measures against the building cost
    // and does not apply to it.
    lines.push_back({per + " of " + entry.key, entry.freightRate});
  }
  out << "\nWhat each figure of the year costs (the required freight rate, the binding "
         "constraints held)\n";
  writePrices(lines, currency, out, "/t");
}

}  // namespace

// Uses the same index layout as bindingWords, so a change in the constraint table's order has to
// be made in both.
std::vector<std::string> bindingNames(const OptimizeResult& result, const ShipData& ship) {
  static constexpr const char* kShortNames[kFirstBoundConstraint] = {
      "weights", "weights", "capacity", "freeboard", "fullness", "Cb limit"};
  static constexpr const char* kSymbols[kDesignVariables] = {"L", "B", "D", "Cb"};
  const ResultView view = resultView(result, ship);
  std::vector<std::string> names;
  for (int j = 0; j < view.constraintCount; ++j) {
    if (!view.constraints[j].active) continue;
    std::string name;
    if (j < kFirstBoundConstraint) {
      name = kShortNames[j];
    } else {
      const int i = variableOf(j);
      name = std::string(kSymbols[i]) +
             (isFixed(ship, i) ? " fixed" : isLower(j) ? " lower" : " upper");
    }
    // Comparing with the last name is enough, since the constraints that share a name are
    // neighbours: the two weight constraints, and the two bounds of a fixed variable.
    if (names.empty() || names.back() != name) names.push_back(name);
  }
  return names;
}

void writeDesignerReport(const OptimizeResult& result, const ShipData& ship,
                         const std::string& shipName, bool all, std::ostream& out,
                         bool serviceYear) {
  const std::string& currency = ship.economics.currency;
  std::string sentence = outcomeSentence(result);
  // Capitalises by ASCII arithmetic, which needs a sentence that begins with a letter from a to z.
  sentence[0] = static_cast<char>(sentence[0] - 'a' + 'A');
  out << sentence << ".\n"
      << "Ship data: " << shipName << "\n\n";
  const Design& x = result.design;
  char line[160];
  // Only an optimum is a design to build; any other end is where the run stopped.
  const bool optimum = result.end == RunEnd::kConverged;
  out << (optimum ? "Design\n" : "Design where the run ended (not an optimum)\n");
  // Adding +0.0 makes a negative zero print as 0.00. snprintf is bound by the buffer's size, so
  // overlong numbers would be cut, not written past its end.
  std::snprintf(line, sizeof line,
                "  length L %.2f m, breadth B %.2f m, depth D %.2f m, block coefficient Cb %.4f\n",
                x[0] + 0.0, x[1] + 0.0, x[2] + 0.0, x[3] + 0.0);
  out << line;
  const DerivedQuantities& d = result.derived;
  out << "  displacement " << withUnit(d.displacement, "t") << ", deadweight "
      << withUnit(d.deadweight, "t") << ", capacity " << withUnit(d.capacity, "m³")
      << ", freeboard " << withUnit(d.freeboard, "m") << "\n\n";
  out << "Building cost " << moneyText(result.cost.building(), currency) << "\n"
      << "  steel " << moneyText(result.cost.steel, currency) << ", outfit "
      << moneyText(result.cost.outfit, currency) << ", machinery "
      << moneyText(result.cost.machinery, currency) << "\n\n";
  // This flag governs the paragraph on the year; the year's prices further down depend on the
  // sensitivities' own serviceYear flag.
  if (serviceYear) writeYearInService(d, currency, out);
  // One view serves the binding words and the prices, so both go by the same active constraints.
  const ResultView view = resultView(result, ship);
  out << (optimum ? "Binding: " : "Holding at the end: ") << bindingWords(result, ship, view)
      << ".\n\n";

  out << "What each requirement costs (the building cost, the binding constraints held)\n";
  // Three cases are told apart: sensitivities that were not asked for, ones that failed and say
  // why, and ones that can be priced.
  if (!result.sensitivities) {
    out << "  not computed: give --sensitivities\n";
  } else if (!result.sensitivities->ok()) {
    out << "  none: " << result.sensitivities->why << "\n";
  } else {
    // Has to be filled by firstPrices before the loop below reads it.
    std::vector<std::string> used;
    writePrices(firstPrices(result, ship, view, used), currency, out);
    std::vector<PriceLine> others;
    for (const Sensitivity& entry : result.sensitivities->entries) {
      bool shown = false;
      for (const std::string& key : used) shown = shown || key == entry.key;
      if (!shown) others.push_back({perUnit(entry.key) + " of " + entry.key,
                                    price(entry, ship, result.cost.building())});
    }
    // Without `all`, just the number of remaining figures is given, and nothing when none remain.
    if (all) {
      out << "Every other figure of the ship data\n";
      writePrices(others, currency, out);
    } else if (!others.empty()) {
      out << "  (" << others.size()
          << " other figures of the ship data: give --all-sensitivities)\n";
    }
    if (result.sensitivities->serviceYear) writeYearPrices(*result.sensitivities, currency, out);
  }
  out << std::flush;
}

}  // namespace shipopt::detail
