#include "ship/ship_data_keys.h"

#include <charconv>
#include <cmath>
#include <iterator>

namespace shipopt {
namespace {

constexpr TableKey kTables[] = {
    {kReferenceShipTable, "the ship whose weights and costs the laws scale from"},
    {kRequirementsTable, "what the owner asks of the new ship"},
    {kBoundsTable, "[lower, upper] of each design variable"},
};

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
    {kReferenceShipTable, "deadweight", "t",
     [](ShipData& d) -> double& { return d.referenceShip.deadweight; }},
    {kReferenceShipTable, "lightship", "t",
     [](ShipData& d) -> double& { return d.referenceShip.lightship; }},
    {kReferenceShipTable, "power", "kW",
     [](ShipData& d) -> double& { return d.referenceShip.power; }},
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
    {kRequirementsTable, "water_density", "t/m³",
     [](ShipData& d) -> double& { return d.requirements.waterDensity; }},
};

constexpr BoundKey kBounds[] = {
    {"length", "m", [](ShipData& d) -> Bound& { return d.bounds.length; }},
    {"breadth", "m", [](ShipData& d) -> Bound& { return d.bounds.breadth; }},
    {"depth", "m", [](ShipData& d) -> Bound& { return d.bounds.depth; }},
    {"block_coefficient", "", [](ShipData& d) -> Bound& { return d.bounds.blockCoefficient; }},
};

template <class Key, std::size_t N>
KeyList<Key> listOf(const Key (&keys)[N]) {
  return {std::begin(keys), std::end(keys)};
}

}  // namespace

KeyList<TableKey> tableKeys() { return listOf(kTables); }
KeyList<NumberKey> numberKeys() { return listOf(kNumbers); }
KeyList<BoundKey> boundKeys() { return listOf(kBounds); }

const NumberKey* findNumberKey(std::string_view table, std::string_view name) {
  for (const NumberKey& key : kNumbers) {
    if (key.table == table && key.name == name) return &key;
  }
  return nullptr;
}

const BoundKey* findBoundKey(std::string_view name) {
  for (const BoundKey& key : kBounds) {
    if (key.name == name) return &key;
  }
  return nullptr;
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
  const std::to_chars_result end = std::to_chars(std::begin(text), std::end(text), value);
  return std::string(text, end.ptr);
}

std::string valueProblem(std::string_view key, double value) {
  if (!std::isfinite(value)) {
    return std::string(key) + " must be finite, not " + roundTripText(value);
  }
  // Every figure is a size, a weight, a rate or a bound of a positive design value.
  if (!(value > 0)) {
    return std::string(key) + " must be positive, not " + roundTripText(value);
  }
  return {};
}

std::string boundOrderProblem(std::string_view name, const Bound& bound) {
  if (bound.lower > bound.upper) {
    return std::string(kBoundsTable) + "." + std::string(name) + " has its lower bound " +
           roundTripText(bound.lower) + " above its upper bound " + roundTripText(bound.upper);
  }
  return {};
}

}  // namespace shipopt
