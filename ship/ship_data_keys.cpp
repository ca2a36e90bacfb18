/*
 * Ties each textual key of the ship data to the field of ShipData it stands for, and builds the
 * lookups and checks on those lists. An entry for a number, bound or text carries a function that
 * returns a reference into the ShipData it is given, so one entry serves both reading and writing.
 * figureAt splits a dotted key, finds its entry through findNumberKey or findBoundKey and returns
 * the address of the field. The lists are constant and live as long as the program, so pointers to
 * their entries stay valid. The functions that look for a problem return an empty string when
 * there is none.
 */
#include "ship/ship_data_keys.h"

#include <charconv>
#include <cmath>
#include <iterator>

namespace shipopt::detail {
namespace {

// isShipDataTable accepts exactly the names listed here, so a new table needs a row here as well
// as its keys in the lists below.
constexpr TableKey kTables[] = {
    {kReferenceShipTable, "the ship whose weights and costs the laws scale from"},
    {kRequirementsTable, "what the owner asks of the new ship"},
    {kBoundsTable, "[lower, upper] of each design variable"},
    {kModelTable, "the laws that scale the reference ship to the design"},
    {kEconomicsTable, "what the costs are counted in, and the prices of a year in service"},
    {kOperationTable, "how the ship is worked: one round trip, out and home"},
    {kRegulationTable, "what the emissions figures are counted by"},
};

// An entry is identified by table and name together, since names repeat: "deadweight" is in both
// reference_ship and requirements. The lambdas capture nothing, which lets them convert to the
// plain function pointers of NumberKey and the list stay constexpr.
constexpr NumberKey kNumbers[] = {
    {kReferenceShipTable, "length", "m",
     [](ShipData& d) -> double& { return d.referenceShip.length; }},
    {kReferenceShipTable, "breadth", "m",
     [](ShipData& d) -> double& { return d.referenceShip.breadth; }},
    {kReferenceShipTable, "depth", "m",
     [](ShipData& d) -> double& { return d.referenceShip.depth; }},
    {kReferenceShipTable, "block_coefficient", "",
     [](ShipData& d) -> double& { return d.referenceShip.blockCoefficient; }},
    {kReferenceShipTable, "draught", "m",
     [](ShipData& d) -> double& { return d.referenceShip.draught; }},
    {kReferenceShipTable, "water_density", "t/m³, the water it floats in at that draught",
     [](ShipData& d) -> double& { return d.referenceShip.waterDensity; }},
    {kReferenceShipTable, "deadweight", "t",
     [](ShipData& d) -> double& { return d.referenceShip.deadweight; }},
    {kReferenceShipTable, "lightship", "t",
     [](ShipData& d) -> double& { return d.referenceShip.lightship; }},
    {kReferenceShipTable, "power", "kW",
     [](ShipData& d) -> double& { return d.referenceShip.power; }},
    {kReferenceShipTable, "service_speed", "knots, the speed of that power",
     [](ShipData& d) -> double& { return d.referenceShip.serviceSpeed; }},
    {kReferenceShipTable, "freeboard", "m, least freeboard at the reference depth",
     [](ShipData& d) -> double& { return d.referenceShip.freeboard; }},
    {kReferenceShipTable, "capacity", "m³",
     [](ShipData& d) -> double& { return d.referenceShip.capacity; }},
    {kReferenceShipTable, "steel_weight", "t",
     [](ShipData& d) -> double& { return d.referenceShip.steelWeight; }},
    {kReferenceShipTable, "outfit_weight", "t",
     [](ShipData& d) -> double& { return d.referenceShip.outfitWeight; }},
    {kReferenceShipTable, "machinery_weight", "t",
     [](ShipData& d) -> double& { return d.referenceShip.machineryWeight; }},
    {kReferenceShipTable, "steel_cost_rate", "per t",
     [](ShipData& d) -> double& { return d.referenceShip.steelCostRate; }},
    {kReferenceShipTable, "outfit_cost_rate", "per t",
     [](ShipData& d) -> double& { return d.referenceShip.outfitCostRate; }},
    {kReferenceShipTable, "machinery_cost_rate", "per t",
     [](ShipData& d) -> double& { return d.referenceShip.machineryCostRate; }},
    {kRequirementsTable, "deadweight", "t",
     [](ShipData& d) -> double& { return d.requirements.deadweight; }},
    {kRequirementsTable, "capacity", "m³",
     [](ShipData& d) -> double& { return d.requirements.capacity; }},
    {kRequirementsTable, "service_speed", "knots",
     [](ShipData& d) -> double& { return d.requirements.serviceSpeed; }},
    {kRequirementsTable, "draught", "m, the design draught",
     [](ShipData& d) -> double& { return d.requirements.draught; }},
    {kRequirementsTable, "water_density", "t/m³, the water the design floats in",
     [](ShipData& d) -> double& { return d.requirements.waterDensity; }},
    {kEconomicsTable, "fuel_price", "per t of fuel",
     [](ShipData& d) -> double& { return d.economics.fuelPrice; }},
    {kEconomicsTable, "sfoc_main", "g/kWh, the main engine's fuel consumption",
     [](ShipData& d) -> double& { return d.economics.sfocMain; }},
    {kEconomicsTable, "sfoc_auxiliary", "g/kWh, the auxiliary engines'",
     [](ShipData& d) -> double& { return d.economics.sfocAuxiliary; }},
    {kEconomicsTable, "auxiliary_fuel", "t/day, at sea and in port",
     [](ShipData& d) -> double& { return d.economics.auxiliaryFuel; }},
    {kEconomicsTable, "interest_rate", "(a year, of the capital charge)",
     [](ShipData& d) -> double& { return d.economics.interestRate; }},
    {kEconomicsTable, "ship_life", "years, of the capital charge",
     [](ShipData& d) -> double& { return d.economics.shipLife; }},
    {kEconomicsTable, "running_cost_coefficient",
     "per year per t^0.3 of deadweight, for crew, repairs and insurance",
     [](ShipData& d) -> double& { return d.economics.runningCostCoefficient; }},
    {kEconomicsTable, "port_cost_coefficient", "per round trip per t^0.8 of deadweight",
     [](ShipData& d) -> double& { return d.economics.portCostCoefficient; }},
    {kEconomicsTable, "fuel_margin", "(fuel bought over fuel burnt)",
     [](ShipData& d) -> double& { return d.economics.fuelMargin; }},
    {kOperationTable, "round_trip", "nm, at sea per round trip",
     [](ShipData& d) -> double& { return d.operation.roundTrip; }},
    {kOperationTable, "operating_days", "days, a year",
     [](ShipData& d) -> double& { return d.operation.operatingDays; }},
    {kOperationTable, "handling_rate", "t/day, loading and discharging each",
     [](ShipData& d) -> double& { return d.operation.handlingRate; }},
    {kOperationTable, "port_days", "days, in port per round trip besides cargo handling",
     [](ShipData& d) -> double& { return d.operation.portDays; }},
    {kOperationTable, "reserve_days", "days, of fuel carried beyond the sea days",
     [](ShipData& d) -> double& { return d.operation.reserveDays; }},
    {kOperationTable, "stores_coefficient", "t per √t of deadweight, of crew, stores and water",
     [](ShipData& d) -> double& { return d.operation.storesCoefficient; }},
    {kOperationTable, "service_load", "(the share of the installed power used at sea)",
     [](ShipData& d) -> double& { return d.operation.serviceLoad; }},
    {kRegulationTable, "carbon_factor", "t CO₂ per t of fuel",
     [](ShipData& d) -> double& { return d.regulation.carbonFactor; }},
    {kRegulationTable, "cii_reduction", "%, the required CII's reduction in the year rated",
     [](ShipData& d) -> double& { return d.regulation.ciiReduction; }},
};

// One entry stands for two figures, the lower and upper end of the pair. The table is not stored,
// because these keys belong to kBoundsTable alone.
constexpr BoundKey kBounds[] = {
    {"length", "m", [](ShipData& d) -> Bound& { return d.bounds.length; }},
    {"breadth", "m", [](ShipData& d) -> Bound& { return d.bounds.breadth; }},
    {"depth", "m", [](ShipData& d) -> Bound& { return d.bounds.depth; }},
    {"block_coefficient", "", [](ShipData& d) -> Bound& { return d.bounds.blockCoefficient; }},
};

// Taking the array by reference lets the compiler deduce N. The result only points into the array,
// so the array must outlive it, as the namespace-scope lists here do.
template <class Key, std::size_t N>
constexpr KeyList<Key> listOf(const Key (&keys)[N]) {
  return {std::begin(keys), std::end(keys)};
}

// In the order of MachineryLaw and FroudeLength.
constexpr std::string_view kMachineryWords[] = {"constant", "admiralty", "admiralty-fitted"};
// The position of a word is cast to the enumerator, so a word added or moved here needs the same
// change in FroudeLength. "design" is index 1 and becomes FroudeLength(1).
constexpr std::string_view kFroudeLengthWords[] = {"reference", "design"};

// `set` casts its index without checking it, so a caller must first rule out the -1 of choiceIndex
// or ask isChoiceIndex. For example, "admiralty" has index 1, which `set` stores as
// MachineryLaw(1).
constexpr ChoiceKey kChoices[] = {
    {kModelTable, "machinery",
     "\"constant\", \"admiralty\" (power ∝ displacement^(2/3) · speed³) or "
     "\"admiralty-fitted\" (that over a + b Fn, fitted to Cb)",
     listOf(kMachineryWords),
     [](const ShipData& d) { return static_cast<int>(d.model.machinery); },
     [](ShipData& d, int i) { d.model.machinery = static_cast<MachineryLaw>(i); }},
    {kModelTable, "froude_length",
     "\"reference\" or \"design\": the length of the Cb limit's Froude number",
     listOf(kFroudeLengthWords),
     [](const ShipData& d) { return static_cast<int>(d.model.froudeLength); },
     [](ShipData& d, int i) { d.model.froudeLength = static_cast<FroudeLength>(i); }},
};

// Texts are kept apart from the numbers, so figureAt returns nullptr for "economics.currency".
constexpr TextKey kTexts[] = {
    {kEconomicsTable, "currency",
     "the reference ship's cost rates' currency, and every cost's",
     [](ShipData& d) -> std::string& { return d.economics.currency; }},
};

}  // namespace

// These functions are the way to the lists from outside, since the arrays themselves are local to
// this file.
KeyList<TableKey> tableKeys() { return listOf(kTables); }
KeyList<NumberKey> numberKeys() { return listOf(kNumbers); }
KeyList<BoundKey> boundKeys() { return listOf(kBounds); }
KeyList<ChoiceKey> choiceKeys() { return listOf(kChoices); }
KeyList<TextKey> textKeys() { return listOf(kTexts); }

// Both parts must match exactly, including case. The result points to the shared entry, which the
// caller does not own.
const NumberKey* findNumberKey(std::string_view table, std::string_view name) {
  for (const NumberKey& key : kNumbers) {
    if (key.table == table && key.name == name) return &key;
  }
  return nullptr;
}

// Takes the bare name, "length", with neither the table before it nor the suffix after it;
// figureAt strips both.
const BoundKey* findBoundKey(std::string_view name) {
  for (const BoundKey& key : kBounds) {
    if (key.name == name) return &key;
  }
  return nullptr;
}

const ChoiceKey* findChoiceKey(std::string_view table, std::string_view name) {
  for (const ChoiceKey& key : kChoices) {
    if (key.table == table && key.name == name) return &key;
  }
  return nullptr;
}

const TextKey* findTextKey(std::string_view table, std::string_view name) {
  for (const TextKey& key : kTexts) {
    if (key.table == table && key.name == name) return &key;
  }
  return nullptr;
}

std::string textProblem(std::string_view key, std::string_view text) {
  if (text.empty()) return std::string(key) + " must name something, not be empty";
  for (const char c : text) {
    // Where plain char is signed, the bytes of UTF-8 text from 0x80 up are negative and would
    // count as control characters. The cast lets "€" (0xE2 0x82 0xAC) pass.
    const auto byte = static_cast<unsigned char>(c);
    // Tabs and line breaks are below 0x20 and so are refused, which keeps the text on one line.
    if (byte < 0x20 || byte == 0x7f) {
      return std::string(key) + " must be one line of printable text";
    }
  }
  return {};
}

// The number of words is the limit: with the three words of the machinery law, 0 to 2 pass, while
// -1 and 3 fail.
bool isChoiceIndex(const ChoiceKey& key, int index) {
  return index >= 0 && index < key.words.end() - key.words.begin();
}

int choiceIndex(const ChoiceKey& key, std::string_view word) {
  int index = 0;
  for (std::string_view known : key.words) {
    if (known == word) return index;
    ++index;
  }
  return -1;
}

// The list must hold at least one word, because `last` is taken as the entry before the end.
std::string choiceWords(const ChoiceKey& key) {
  std::string text;
  const std::string_view* last = key.words.end() - 1;
  for (const std::string_view* word = key.words.begin(); word != key.words.end(); ++word) {
    // The separator goes before every word but the first, and is " or " only before the last.
    // Three words read "constant", "admiralty" or "admiralty-fitted", and two read "reference" or
    // "design".
    if (word != key.words.begin()) text += word == last ? " or " : ", ";
    text += "\"" + std::string(*word) + "\"";
  }
  return text;
}

// For "bounds.length.upper" the first dot gives the table "bounds" and the rest "length.upper";
// the last dot of the rest then parts "length" from "upper". The result points into `data`, so it
// is valid only as long as that object, and a value written through it is not checked here.
double* figureAt(ShipData& data, std::string_view key) {
  const std::size_t dot = key.find('.');
  if (dot == std::string_view::npos) return nullptr;
  const std::string_view table = key.substr(0, dot);
  const std::string_view rest = key.substr(dot + 1);
  if (const NumberKey* number = findNumberKey(table, rest)) return &number->field(data);
  const std::size_t end = rest.rfind('.');
  // A bound needs its second dot: "bounds.length" names a pair and not a figure, so it gives
  // nullptr.
  if (table != kBoundsTable || end == std::string_view::npos) return nullptr;
  const BoundKey* bound = findBoundKey(rest.substr(0, end));
  if (bound == nullptr) return nullptr;
  const std::string_view which = rest.substr(end + 1);
  if (which == kLowerSuffix) return &bound->field(data).lower;
  if (which == kUpperSuffix) return &bound->field(data).upper;
  return nullptr;
}

std::vector<std::string> fileKeys() {
  const auto dotted = [](std::string_view table, std::string_view name) {
    return std::string(table) + "." + std::string(name);
  };
  std::vector<std::string> keys;
  for (const NumberKey& number : numberKeys()) keys.push_back(dotted(number.table, number.name));
  // A bound is listed once, as the pair a file writes, so unlike the numbers' keys these are not
  // keys that figureAt resolves.
  for (const BoundKey& bound : boundKeys()) keys.push_back(dotted(kBoundsTable, bound.name));
  for (const TextKey& text : textKeys()) keys.push_back(dotted(text.table, text.name));
  return keys;
}

// The argument is the table name alone: "operation" gives true, but the full
// "operation.round_trip" gives false.
bool isServiceYearKey(std::string_view table) {
  return table == kOperationTable || table == kRegulationTable || table == kEconomicsTable;
}

bool isShipDataTable(std::string_view name) {
  for (const TableKey& key : kTables) {
    if (key.name == name) return true;
  }
  return false;
}

std::string roundTripText(double value) {
  // Shortest digits that read back to the same double, fixed or exponent form, whichever is
  // shorter (17 significant digits at most).
  char text[32];
  // The longest shortest form of a double, such as -2.2250738585072014e-308, has 24 characters, so
  // the buffer is large enough and the error code needs no test. to_chars writes no terminating
  // null, hence the string built from the two pointers.
  const std::to_chars_result end = std::to_chars(std::begin(text), std::end(text), value);
  return std::string(text, end.ptr);
}

// True exactly when valueProblem returns an empty string; a change to one condition belongs in the
// other too.
bool isFigure(double value) {
  // Every figure is a size, a weight, a rate or a bound of a positive design value.
  return std::isfinite(value) && value > 0;
}

std::string valueProblem(std::string_view key, double value) {
  // Tested before the sign so that NaN and both infinities get this message; "-inf" is reported as
  // not finite, not as negative.
  if (!std::isfinite(value)) {
    return std::string(key) + " must be finite, not " + roundTripText(value);
  }
  // Every figure is a size, a weight, a rate or a bound of a positive design value.
  if (!(value > 0)) {
    // Zero ends up here as well as negative values.
    return std::string(key) + " must be positive, not " + roundTripText(value);
  }
  return {};
}

std::string boundOrderProblem(std::string_view name, const Bound& bound) {
  // Equal ends pass and pin the variable to one value. A comparison with NaN is false, so a NaN
  // end passes too and is left for valueProblem to report.
  if (bound.lower > bound.upper) {
    return std::string(kBoundsTable) + "." + std::string(name) + " has its lower bound " +
           roundTripText(bound.lower) + " above its upper bound " + roundTripText(bound.upper);
  }
  return {};
}

}  // namespace shipopt::detail
