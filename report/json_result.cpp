/*
 * Writes the result of a run as a JSON document. The field order is set once, in the template
 * writeFields, which works on any Out with the calls used here; JsonText and DocumentOut are the
 * two it is built for. The small templates before it write the nested parts and keep begin and end
 * calls paired. resultText adds the outer object and returns text, and resultDocument parses that
 * text, so the forms share one source.
 */
#include "report/json_result.h"

#include <cmath>

#include "descent/infeasibility.h"
#include "descent/objective_function.h"
#include "report/document_out.h"
#include "report/json_text.h"
#include "report/result_view.h"
#include "ship/constraint_table.h"

namespace shipopt::detail {

namespace {

// Adding +0 turns -0 into +0 and changes nothing else: a zero has no sign in the documents.
template <class Out>
void number(Out& out, double value) { out.value(value + 0.0); }

// Relies on the order of Design: length, breadth, depth, block coefficient. Used for the result,
// the start, the verdict and the design part of a sensitivity, which therefore have the same keys.
template <class Out>
void design(Out& out, const Design& x) {
  out.beginObject();
  out.key("length");
  number(out, x[0]);
  out.key("breadth");
  number(out, x[1]);
  out.key("depth");
  number(out, x[2]);
  out.key("block_coefficient");
  number(out, x[3]);
  out.endObject();
}

// An unknown multiplier becomes null, so that a reader can tell it from a known one of 0.
template <class Out>
void multiplier(Out& out, bool known, double value) {
  if (known) {
    number(out, value);
  } else {
    out.null();
  }
}

template <class Out>
void equalities(Out& out, const ResultView& view) {
  out.beginArray();
  for (const EqualityState& equality : view.equalities) {
    out.beginObject();
    out.key("name");
    out.plainValue(equality.pair.name);
    out.key("constraints");
    out.beginArray();
    // The two numbers are the indices of the constraints that form the pair; one multiplier is
    // given for both.
    out.value(equality.pair.first);
    out.value(equality.pair.second);
    out.endArray();
    out.key("multiplier");
    multiplier(out, equality.known, equality.multiplier);
    out.endObject();
  }
  out.endArray();
}

// The passes marked so in the history, by number.
template <class Out, typename Marked>
void passesWhere(Out& out, const OptimizeResult& result, Marked marked) {
  // If passes 3 and 7 are marked the array is [3, 7]; with no marked pass it is still written,
  // empty.
  out.beginArray();
  for (const PassRecord& record : result.history) {
    if (marked(record)) out.value(record.pass);
  }
  out.endArray();
}

template <class Out>
void sensitivitiesDocument(Out& out, const Sensitivities& sensitivities) {
  // Failed sensitivities give null here, and writeFields adds the reason under a key of its own.
  if (!sensitivities.ok()) {
    out.null();
    return;
  }
  out.beginObject();
  for (const Sensitivity& s : sensitivities.entries) {
    out.key(s.key);
    out.beginObject();
    out.key("objective");
    number(out, s.objective);
    out.key("building_cost");
    number(out, s.buildingCost);
    // The key is left out, not set to null, when the year in service was not computed with the
    // sensitivities.
    if (sensitivities.serviceYear) {
      out.key("freight_rate");
      number(out, s.freightRate);
    }
    out.key("design");
    design(out, s.design);
    out.key("degenerate");
    // The flag belongs to the whole set and is repeated with the same value in each entry.
    out.value(sensitivities.degenerate);
    out.endObject();
  }
  out.endObject();
}

template <class Out>
void derivedDocument(Out& out, const DerivedQuantities& derived, bool serviceYear) {
  out.beginObject();
  // The names and the pointers to members come from a table, so a quantity added there appears in
  // the document without a change here.
  for (const DerivedQuantityName& quantity : kDerivedQuantityNames) {
    out.key(quantity.name);
    number(out, derived.*quantity.field);
  }
  if (serviceYear) {
    for (const ServiceYearName& quantity : kServiceYearNames) {
      out.key(quantity.name);
      number(out, derived.year.*quantity.field);
    }
    out.key(kCiiRatingName);
    // The rating is a char and is made a one-letter string first; DocumentOut's value() would take
    // a bare char for an integer and write 'C' as 67.
    out.plainValue(std::string(1, derived.ciiRating));
  }
  out.endObject();
}

// A constraint's index, id and name, as every list of constraints opens its entries.
template <class Out>
void constraintLabel(Out& out, const ShipData& ship, int j) {
  // Writes keys into an object that the caller has already opened and will close.
  out.key("index");
  out.value(j);
  out.key("id");
  out.plainValue(constraintId(j));
  out.key("name");
  out.plainValue(constraintName(ship, j));
}

// Also used inside the verdict, so a shortfall has the same shape in both places.
template <class Out>
void shortfallsDocument(Out& out, const ShipData& ship, const std::vector<Shortfall>& missed) {
  out.beginArray();
  for (const Shortfall& shortfall : missed) {
    out.beginObject();
    constraintLabel(out, ship, shortfall.constraint);
    out.key("short_by");
    number(out, shortfall.amount);
    out.key("unit");
    out.value(shortfall.unit);
    out.key("text");
    out.value(shortfall.text);
    out.endObject();
  }
  out.endArray();
}

// A change that no value of its key alone will do has "to": null.
template <class Out>
void verdictDocument(Out& out, const ShipData& ship, const Verdict& verdict,
                     const std::vector<Shortfall>& missed) {
  out.beginObject();
  out.key("least_violation");
  number(out, verdict.leastViolation);
  out.key("design");
  design(out, verdict.design);
  out.key("shortfalls");
  // The list comes from the caller, so it is the same one that stands beside the verdict in the
  // document.
  shortfallsDocument(out, ship, missed);
  out.key("changes");
  out.beginArray();
  for (const RequirementChange& change : verdict.changes) {
    out.beginObject();
    out.key("key");
    out.plainValue(change.key);
    out.key("from");
    number(out, change.from);
    out.key("to");
    // possible() has to be asked before `to` is used, as the number has no meaning for an
    // impossible change.
    if (change.possible()) {
      number(out, change.to);
    } else {
      out.null();
    }
    out.key("unit");
    out.value(change.unit);
    out.endObject();
  }
  out.endArray();
  out.endObject();
}

// Writes the fields without the enclosing object, which lets a caller put more keys in the same
// one. The message is a parameter of its own, so it may differ from result.message. The order of
// the statements is the order of the keys in the document.
template <class Out>
void writeFields(Out& out, const OptimizeResult& result, const RunInputs& inputs,
                       int status, const std::string& message) {
  const OptimizeOptions& o = inputs.options;
  out.key("status");
  out.value(status);
  out.key("end");
  out.plainValue(runEndText(result.end));
  out.key("end_reason");
  out.plainValue(runEndName(result.end));
  out.key("converged");
  out.value(result.converged);
  out.key("message");
  out.value(message);
  out.key("passes");
  out.value(result.passes);
  out.key("elastic_passes");
  passesWhere(out, result, [](const PassRecord& r) { return r.elastic; });
  out.key("metric_restarts");
  passesWhere(out, result, [](const PassRecord& r) { return r.metricRestarted; });
  out.key("evaluations");
  out.beginObject();
  out.key("objective");
  out.value(result.evaluations.objective);
  out.key("constraints");
  out.value(result.evaluations.constraints);
  out.key("gradients");
  out.value(result.evaluations.gradients);
  out.endObject();
  out.key("design");
  design(out, result.design);
  out.key("objective");
  number(out, result.objective);
  out.key("objective_kind");
  out.plainValue(objectiveName(o.objective));
  out.key("building_cost");
  out.beginObject();
  out.key("total");
  number(out, result.cost.building());
  out.key("steel");
  number(out, result.cost.steel);
  out.key("outfit");
  number(out, result.cost.outfit);
  out.key("machinery");
  number(out, result.cost.machinery);
  out.endObject();
  out.key("derived");
  derivedDocument(out, result.derived, showsServiceYear(inputs.ship, o.objective));
  // Violations, constraint states and equalities below come from this one view and so agree with
  // each other.
  const ResultView view = resultView(result, inputs.ship);
  out.key("max_violation");
  number(out, view.largestViolation);
  out.key("constraints");
  out.beginArray();
  // Stops at the view's count, so constraints that took no part in the run have no entry.
  for (int j = 0; j < view.constraintCount; ++j) {
    const ConstraintState& state = view.constraints[j];
    out.beginObject();
    constraintLabel(out, inputs.ship, j);
    out.key("value");
    number(out, state.value);
    out.key("active");
    out.value(state.active);
    out.key("violated");
    out.value(state.violated);
    out.key("multiplier");
    multiplier(out, state.known, state.multiplier);
    out.endObject();
  }
  out.endArray();
  out.key("equalities");
  equalities(out, view);
  out.key("stationarity_residual");
  number(out, result.stationarityResidual);
  // The key is present only when a polish was tried; "refused" is then written for one that did
  // not succeed, with its reason.
  if (result.polish) {
    const PolishSummary& polish = *result.polish;
    out.key("polish");
    out.beginObject();
    out.key("result");
    out.plainValue(polish.polished ? "polished" : "refused");
    out.key("reason");
    out.value(polish.reason);
    out.key("newton_steps");
    out.value(polish.newtonSteps);
    out.key("violation_before");
    number(out, polish.violationBefore);
    out.key("violation_after");
    number(out, polish.violationAfter);
    out.endObject();
  }
  out.key("ship_data");
  out.value(inputs.shipName);
  out.key("start");
  // This is the design the run was given; the one it ended with stands under "design" above.
  design(out, inputs.problem.design);
  out.key("constraint_count");
  out.value(inputs.problem.constraintCount);
  const Problem& s = inputs.problem;
  out.key("settings");
  out.beginObject();
  out.key("penalty");
  number(out, s.penalty);
  out.key("gamma");
  number(out, s.gamma);
  out.key("violation_tolerance");
  number(out, s.violationTolerance);
  out.key("direction_tolerance");
  number(out, s.directionTolerance);
  out.endObject();
  out.key("options");
  out.beginObject();
  out.key("qp");
  out.plainValue(subproblemMethodName(o.method));
  out.key("metric");
  out.plainValue(metricName(o.metric));
  out.key("objective");
  out.plainValue(objectiveName(o.objective));
  out.key("gradients");
  out.plainValue(gradientMethodName(o.gradients));
  out.key("max_passes");
  out.value(o.maxPasses);
  out.endObject();
  // The count is written for a run that gave up and left out for any other end.
  if (result.end == RunEnd::kGaveUp) {
    out.key("pivots");
    out.value(result.matrixCount);
  }
  if (result.end == RunEnd::kInfeasible) {
    // Worked out afresh from the final design and constraint values, with the same tolerance
    // constant for each constraint, and passed on to the verdict as well.
    const std::vector<Shortfall> missed =
        shortfalls(ShipModel(inputs.ship), result.design, result.constraints,
                   result.constraintCount, kActiveTolerance);
    out.key("shortfalls");
    shortfallsDocument(out, inputs.ship, missed);
    // An infeasible end can come without a verdict; the shortfalls are written either way.
    if (result.verdict) {
      out.key("verdict");
      verdictDocument(out, inputs.ship, *result.verdict, missed);
    }
  }
  if (result.sensitivities) {
    out.key("sensitivities");
    sensitivitiesDocument(out, *result.sensitivities);
    // Goes with the null written just above and tells why there are no numbers.
    if (!result.sensitivities->ok()) {
      out.key("sensitivities_note");
      out.value(result.sensitivities->why);
    }
  }
}

}  // namespace

// These two overloads are the only entry to the template, which can therefore stay inside this
// source file; a further kind of writer needs an overload of its own here.
void writeResultFields(JsonText& out, const OptimizeResult& result, const RunInputs& inputs,
                       int status, const std::string& message) {
  writeFields(out, result, inputs, status, message);
}

void writeResultFields(DocumentOut& out, const OptimizeResult& result, const RunInputs& inputs,
                       int status, const std::string& message) {
  writeFields(out, result, inputs, status, message);
}

// Supplies the outer object that writeResultFields leaves to its caller, and uses the result's own
// message.
std::string resultText(const OptimizeResult& result, const RunInputs& inputs, int status,
                       int indent) {
  JsonText out(indent);
  out.beginObject();
  writeResultFields(out, result, inputs, status, result.message);
  out.endObject();
  return out.take();
}

// The ordered type keeps the keys in the order in which they were written. Parsing throws if the
// text is not valid JSON.
nlohmann::ordered_json resultDocument(const OptimizeResult& result, const RunInputs& inputs,
                                      int status) {
  return nlohmann::ordered_json::parse(resultText(result, inputs, status, -1));
}

std::string documentText(const nlohmann::ordered_json& document, int indent) {
  return document.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace shipopt::detail
