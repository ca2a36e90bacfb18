/*
 * Replaces an infeasible exact solve with an elastic one, and raises the descent function's
 * penalty to cover the multipliers a solve returns.
 */
#include "optimizer/exact_direction.h"

#include "optimizer/infeasibility.h"

namespace shipopt {

SearchReport ExactDirection::elasticIfInfeasible(QpSubproblem& subproblem,
                                                 const SearchReport& report, double penalty, int m,
                                                 bool& elastic) {
  elastic = report.status == SearchStatus::kInfeasible;
  if (!elastic) return report;
  // Zero means not yet priced, so later calls keep the first price even after `penalty` has grown.
  if (price_ == 0) price_ = elasticPenalty(penalty);
  return subproblem.solveElastic(price_, elasticHardFrom(m));
}

double liftedPenalty(double penalty, const std::vector<double>& u, int m) {
  double sum = 0.0;
  for (int j = 0; j < m; ++j) sum += u[j];
  return penalty > sum ? penalty : sum;
}

}  // namespace shipopt
