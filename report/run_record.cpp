#include "report/run_record.h"

#include <utility>

#include "descent/infeasibility.h"
#include "descent/run_status.h"
#include "shipopt/shipopt.h"

namespace shipopt::detail {

Result publicResult(std::shared_ptr<const RunRecord> record) {
  const OptimizeResult& ran = record->result;
  Result result;
  result.status = record->status;
  result.end = runEndName(ran.end);
  result.converged = ran.converged;
  result.message = ran.message;
  result.passes = ran.passes;
  result.design = ran.design;
  result.objective = ran.objective;
  result.steelCost = ran.cost.steel;
  result.outfitCost = ran.cost.outfit;
  result.machineryCost = ran.cost.machinery;
  result.buildingCost = ran.cost.building();
  result.constraints.assign(ran.constraints.begin(),
                            ran.constraints.begin() + record->inputs.problem.constraintCount);
  result.multipliers = ran.multipliers;
  if (ran.verdict) {
    shipopt::Verdict verdict;
    verdict.leastViolation = ran.verdict->leastViolation;
    verdict.design = ran.verdict->design;
    for (const detail::Shortfall& missed :
         shortfalls(ShipModel(record->inputs.ship), ran.design, ran.constraints,
                    ran.constraintCount, kActiveTolerance)) {
      verdict.shortfalls.push_back({missed.constraint, missed.amount, missed.unit, missed.text});
    }
    for (const RequirementChange& change : ran.verdict->changes) {
      verdict.changes.push_back({change.key, change.from, change.to, change.unit});
    }
    result.verdict = std::move(verdict);
  }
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
