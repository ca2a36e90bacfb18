/*
 * Turns a finished run's internal record into the public Result and writes documents from that
 * same record. publicResult copies the figures field by field, then hands the shared record to the
 * result, which keeps it alive. jsonDocument and writeDocument read the record and not the copied
 * fields, so changing a public field afterwards does not change a document. Both accept a result
 * without a record and then produce nothing.
 */
#include "report/run_record.h"

#include <limits>
#include <utility>

#include "descent/infeasibility.h"
#include "descent/objective_function.h"
#include "descent/run_status.h"
#include "report/document_out.h"
#include "report/result_view.h"
#include "ship/constraint_table.h"
#include "shipopt/shipopt.h"

namespace shipopt::detail {

namespace {

// The braces fill the public struct by position, so the order here has to follow its declaration.
std::vector<shipopt::Shortfall> publicShortfalls(const std::vector<detail::Shortfall>& missed) {
  std::vector<shipopt::Shortfall> out;
  out.reserve(missed.size());
  for (const detail::Shortfall& s : missed) out.push_back({s.constraint, s.amount, s.unit, s.text});
  return out;
}

}  // namespace

// `record` must not be null: it is dereferenced at once, and `ran` and `inputs` refer into it
// throughout.
Result publicResult(std::shared_ptr<const RunRecord> record, bool history) {
  const OptimizeResult& ran = record->result;
  const RunInputs& inputs = record->inputs;
  Result result;
  // The cast checks no range, so the stored int must already be a value of ExitStatus.
  result.status = static_cast<ExitStatus>(record->status);
  result.end = ran.end;
  result.converged = ran.converged;
  result.message = ran.message;
  result.passes = ran.passes;
  // These two lists are filled whatever `history` says; a pass with both flags goes into both.
  for (const PassRecord& pass : ran.history) {
    if (pass.elastic) result.elasticPasses.push_back(pass.pass);
    if (pass.metricRestarted) result.metricRestarts.push_back(pass.pass);
  }
  result.evaluations = {ran.evaluations.objective, ran.evaluations.constraints,
                        ran.evaluations.gradients};
  result.design = ran.design;
  result.objective = ran.objective;
  result.steelCost = ran.cost.steel;
  result.outfitCost = ran.cost.outfit;
  result.machineryCost = ran.cost.machinery;
  result.buildingCost = ran.cost.building();
  for (const DerivedQuantityName& quantity : kDerivedQuantityNames) {
    // Each table row carries a pointer to its member, so a quantity added to the table appears
    // here and in the run report without a change to either loop.
    result.derived.push_back({quantity.name, quantity.unit, ran.derived.*quantity.field});
  }
  if (showsServiceYear(inputs.ship, inputs.options.objective)) {
    for (const ServiceYearName& quantity : kServiceYearNames) {
      result.derived.push_back({quantity.name, quantity.unit, ran.derived.year.*quantity.field});
    }
    result.ciiRating = std::string(1, ran.derived.ciiRating);
  }
  const int m = inputs.problem.constraintCount;
  // Takes the first m values only; begin() + m is unchecked, so m must not exceed the size of
  // ran.constraints.
  result.constraints.assign(ran.constraints.begin(), ran.constraints.begin() + m);
  result.multipliers = ran.multipliers;
  const ResultView view = resultView(ran, inputs.ship);
  result.maxViolation = view.largestViolation;
  result.constraintResults.reserve(static_cast<std::size_t>(view.constraintCount));
  for (int j = 0; j < view.constraintCount; ++j) {
    const ConstraintState& state = view.constraints[j];
    // An unknown multiplier becomes NaN, which keeps it apart from a true 0; callers have to test
    // it with isnan, as NaN equals nothing.
    result.constraintResults.push_back(
        {j, constraintId(j), state.value, state.active, state.violated,
         state.known ? state.multiplier : std::numeric_limits<double>::quiet_NaN()});
  }
  result.stationarityResidual = ran.stationarityResidual;
  if (ran.polish) {
    const PolishSummary& polish = *ran.polish;
    result.polish = shipopt::Polish{polish.polished, polish.reason, polish.newtonSteps,
                                    polish.violationBefore, polish.violationAfter};
  }
  if (ran.end == RunEnd::kGaveUp) result.pivots = ran.matrixCount;
  // Must come before the verdict is built, which copies result.shortfalls; with another end the
  // list stays empty there too.
  if (ran.end == RunEnd::kInfeasible) {
    result.shortfalls = publicShortfalls(shortfalls(ShipModel(inputs.ship), ran.design,
                                                    ran.constraints, ran.constraintCount,
                                                    kActiveTolerance));
  }
  if (ran.verdict) {
    shipopt::Verdict verdict;
    verdict.leastViolation = ran.verdict->leastViolation;
    verdict.design = ran.verdict->design;
    verdict.shortfalls = result.shortfalls;
    for (const RequirementChange& change : ran.verdict->changes) {
      verdict.changes.push_back({change.key, change.from, change.to, change.unit});
    }
    result.verdict = std::move(verdict);
  }
  if (ran.sensitivities) {
    const detail::Sensitivities& from = *ran.sensitivities;
    shipopt::Sensitivities to;
    // Copied even when there are no entries, as it then tells why.
    to.why = from.why;
    to.degenerate = from.degenerate;
    to.serviceYear = from.serviceYear;
    for (const detail::Sensitivity& s : from.entries) {
      to.entries.push_back({s.key, s.objective, s.buildingCost, s.freightRate, s.design});
    }
    result.sensitivities = std::move(to);
  }
  if (history) {
    result.history.reserve(ran.history.size());
    for (const PassRecord& pass : ran.history) {
      result.history.push_back({pass.pass, pass.design, pass.objective, pass.maxViolation,
                                pass.descentFunction, pass.penalty, pass.stepSize,
                                pass.directionLength, pass.elastic, pass.subproblemWork,
                                pass.metricRestarted});
    }
  }
  // Comes last because the move leaves `record` null. Only the pointer moves, so the references
  // into the record stay valid.
  result.record = std::move(record);
  return result;
}

}  // namespace shipopt::detail

namespace shipopt {

// Defined beside the record it reads, so that every client's document, the command line's
// included, comes from this one function.
std::string jsonDocument(const Result& result, int indent) {
  if (!result.record) return {};
  const detail::RunRecord& record = *result.record;
  return detail::resultText(record.result, record.inputs, record.status, indent);
}

}  // namespace shipopt

namespace shipopt {

void writeDocument(const Result& result, DocumentWriter& writer) {
  if (!result.record) return;
  const detail::RunRecord& record = *result.record;
  detail::DocumentOut out(writer);
  // writeResultFields writes members without their braces, which lets sweepJsonLine put its own
  // keys beside them; the object is therefore opened and closed here.
  out.beginObject();
  detail::writeResultFields(out, record.result, record.inputs, record.status,
                            record.result.message);
  out.endObject();
}

}  // namespace shipopt
