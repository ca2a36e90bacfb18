/*
 * Solves the subproblem exactly and turns to its elastic form only when the first report is
 * infeasible.
 */
#include "descent/exact_direction.h"

#include "descent/infeasibility.h"

namespace shipopt::detail {

SearchReport ExactDirection::solve(QpSubproblem& subproblem, double penalty, int m) {
  const SearchReport report = subproblem.solveExact();
  // Rewritten by each solve, so elastic() speaks of the latest one.
  elastic_ = report.status == SearchStatus::kInfeasible;
  if (!elastic_) return report;
  if (price_ == 0) price_ = elasticPenalty(penalty);
  return subproblem.solveElastic(price_, elasticHardFrom(m));
}

}  // namespace shipopt::detail
