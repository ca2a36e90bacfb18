/*
 * Turns a finished run into one JSON document and the document into text. resultDocument joins
 * what the optimizer returned with the inputs it was given, using small helpers for the design,
 * multipliers, equalities, derived quantities and sensitivities. Keys keep the order in which they
 * are added. Computed figures go through number(), so a value that is missing or not finite
 * appears as null and its key stays in place.
 */
#include "app/json_result.h"

#include <cmath>

#include "ship/constraint_table.h"

namespace shipopt {

namespace {

// JSON has no NaN or infinity, so these become null.
nlohmann::ordered_json number(double value) {
  return std::isfinite(value) ? nlohmann::ordered_json(value) : nlohmann::ordered_json(nullptr);
}

nlohmann::ordered_json designDocument(const Design& x) {
  return {{"length", number(x[0])},
          {"breadth", number(x[1])},
          {"depth", number(x[2])},
          {"block_coefficient", number(x[3])}};
}

// The multiplier list may be shorter than the constraint list, or empty; a constraint beyond its
// end gets null instead of a read past the end.
bool hasMultiplier(const OptimizeResult& result, int j) {
  return j < static_cast<int>(result.multipliers.size());
}

nlohmann::ordered_json multiplier(const OptimizeResult& result, int j) {
  return hasMultiplier(result, j) ? number(result.multipliers[j]) : nlohmann::ordered_json(nullptr);
}

nlohmann::ordered_json equalities(const OptimizeResult& result, const ShipData& ship) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const EqualityPair& pair : equalityPairs(ship, result.constraintCount)) {
    nlohmann::ordered_json net = nullptr;
    if (hasMultiplier(result, pair.second)) {
      // An equality is held as two inequalities, each with its own multiplier, and their
      // difference is the net one: 0.5 and 0.2 give 0.3, while 0.2 and 0.5 give -0.3. The sign
      // shows which side presses. Without multipliers it stays null.
      net = number(result.multipliers[pair.first] - result.multipliers[pair.second]);
    }
    list.push_back(
        {{"name", pair.name}, {"constraints", {pair.first, pair.second}}, {"multiplier", net}});
  }
  return list;
}

nlohmann::ordered_json sensitivitiesDocument(const Sensitivities& sensitivities) {
  // Null here means that the sensitivities were asked for but could not be had; resultDocument
  // adds the reason in a note.
  if (!sensitivities.ok()) return nullptr;
  nlohmann::ordered_json document = nlohmann::ordered_json::object();
  for (const Sensitivity& s : sensitivities.entries) {
    document[s.key] = {{"objective", number(s.objective)},
                       {"building_cost", number(s.buildingCost)},
                       {"design", designDocument(s.design)}};
  }
  return document;
}

nlohmann::ordered_json derivedDocument(const DerivedQuantities& derived) {
  nlohmann::ordered_json document = nlohmann::ordered_json::object();
  // Driven by the table of names and member pointers, so a quantity added there appears here
  // without a change.
  for (const DerivedQuantityName& quantity : kDerivedQuantityNames) {
    document[quantity.name] = number(derived.*quantity.field);
  }
  return document;
}

}  // namespace

nlohmann::ordered_json resultDocument(const OptimizeResult& result, const RunInputs& inputs, int status) {
  nlohmann::ordered_json constraints = nlohmann::ordered_json::array();
  for (int j = 0; j < result.constraintCount; ++j) {
    const double g = result.constraints[j];
    // A value within the tolerance of zero on either side is active, and one above it is violated,
    // so both flags cannot be true at once. A NaN gives a null value and false for both.
    constraints.push_back({{"index", j},
                           {"name", constraintName(inputs.ship, j)},
                           {"value", number(g)},
                           {"active", std::fabs(g) <= kActiveTolerance},
                           {"violated", g > kActiveTolerance},
                           {"multiplier", multiplier(result, j)}});
  }
  const DescentSettings& s = inputs.problem.settings;
  const OptimizeOptions& o = inputs.options;
  // A braced list made up of pairs that start with a string becomes an object; other lists become
  // arrays, like the two indices in equalities. An entry written in another shape would change the
  // document's structure without a compile error.
  nlohmann::ordered_json document = {
      {"status", status},
      {"end", runEndText(result.end)},
      {"end_reason", runEndName(result.end)},
      {"message", result.message},
      {"passes", result.passes},
      {"evaluations",
       {{"objective", result.evaluations.objective},
        {"constraints", result.evaluations.constraints},
        {"gradients", result.evaluations.gradients}}},
      {"design", designDocument(result.design)},
      {"objective", number(result.objective)},
      {"objective_kind", objectiveName(o.objective)},
      {"building_cost",
       {{"total", number(result.cost.building())},
        {"steel", number(result.cost.steel)},
        {"outfit", number(result.cost.outfit)},
        {"machinery", number(result.cost.machinery)}}},
      {"derived", derivedDocument(result.derived)},
      {"constraints", constraints},
      {"equalities", equalities(result, inputs.ship)},
      {"stationarity_residual", number(result.stationarityResidual)},
      {"ship_data", inputs.shipName},
      {"start", designDocument(inputs.problem.start)},
      {"constraint_count", inputs.problem.constraintCount},
      {"settings",
       {{"penalty", number(s.penalty)},
        {"gamma", number(s.gamma)},
        {"violation_tolerance", number(s.violationTol)},
        {"direction_tolerance", number(s.directionTol)}}},
      {"options",
       {{"qp", subproblemMethodName(o.method)},
        {"metric", metricName(o.metric)},
        {"objective", objectiveName(o.objective)},
        {"gradients", gradientMethodName(o.gradients)},
        {"max_passes", o.maxPasses}}}};
  // The keys from here on are optional: a reader must expect "pivots" just for a run that gave up,
  // and "sensitivities" just when the result carries them.
  if (result.end == RunEnd::kGaveUp) document["pivots"] = result.matrixCount;
  if (result.sensitivities) {
    document["sensitivities"] = sensitivitiesDocument(*result.sensitivities);
    if (!result.sensitivities->ok()) document["sensitivities_note"] = result.sensitivities->why;
  }
  return document;
}

std::string documentText(const nlohmann::ordered_json& document, int indent) {
  // A negative indent gives a single line. Bytes that are not valid UTF-8, as a ship name or
  // message might hold, are replaced; the default handler would throw instead.
  return document.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace shipopt
