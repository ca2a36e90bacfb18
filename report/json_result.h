#ifndef SHIPOPT_REPORT_JSON_RESULT_H_
#define SHIPOPT_REPORT_JSON_RESULT_H_

#include <nlohmann/json.hpp>

#include <string>

#include "descent/options.h"
#include "descent/problem.h"
#include "descent/run_result.h"
#include "ship/ship_data.h"

namespace shipopt::detail {

class JsonText;
class DocumentOut;

// What a run was asked, which its JSON document repeats beside the result.
struct RunInputs {
  std::string shipName;  // the ship data file, or "built-in"
  ShipData ship;         // the data in use; names the bound constraints
  Problem problem;       // start, constraint count, descent settings
  OptimizeOptions options;
};

// The JSON document of one run, its fields in this order, `status` the exit status it ends with:
//   {"status", "end", "end_reason", "message", "passes", "evaluations": {"objective",
//    "constraints"}, "design": {"length", "breadth", "depth", "block_coefficient"},
//    "objective", "objective_kind", "building_cost": {"total", "steel", "outfit",
//    "machinery"}, "max_violation", "constraints": [{"index", "id", "name", "value", "active", "violated",
//    "multiplier"}, …], "equalities": [{"name", "constraints", "multiplier"}, …],
//    "stationarity_residual", "ship_data", "start", "constraint_count", "settings",
//    "options"}
// A number that is not finite (a run that left the model's range) becomes null, as does a
// multiplier that no subproblem gave; "pivots" follows the others when the search gave up.
// Written directly as text, `indent` as for documentText, the same bytes as documentText of
// the same fields.
std::string resultText(const OptimizeResult& result, const RunInputs& inputs, int status,
                       int indent = -1);
// The same fields into an object that `out` has open, with `message` for the result's own (a
// sweep adds the case's first warning to it).
void writeResultFields(JsonText& out, const OptimizeResult& result, const RunInputs& inputs,
                       int status, const std::string& message);
// The same fields handed to a caller's DocumentWriter, value by value, as the text has them.
void writeResultFields(DocumentOut& out, const OptimizeResult& result, const RunInputs& inputs,
                       int status, const std::string& message);
// The document as a tree, for callers that look into it.
nlohmann::ordered_json resultDocument(const OptimizeResult& result, const RunInputs& inputs, int status);

// The document as text: one line when `indent` is negative, otherwise indented by that many
// spaces; doubles in the fewest digits that read back to the same bits. Bytes of a file name
// that are not UTF-8 become U+FFFD. No final line break.
std::string documentText(const nlohmann::ordered_json& document, int indent = -1);

}  // namespace shipopt::detail

#endif  // SHIPOPT_REPORT_JSON_RESULT_H_
