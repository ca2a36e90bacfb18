#ifndef SHIPOPT_OPTIMIZER_EXACT_DIRECTION_H_
#define SHIPOPT_OPTIMIZER_EXACT_DIRECTION_H_

#include <vector>

#include "qp/qp_subproblem.h"

namespace shipopt {

// The exact direction solver as either metric's iteration uses it, once the subproblem holds
// the pass's data and its exact solve has given `report`: when the linearised constraints have
// no common point the elastic subproblem gives the direction instead.
class ExactDirection {
 public:
  // The report the pass goes on with; `elastic` says whether it is the elastic subproblem's.
  // `penalty` is R, which prices the elastic slacks at the run's first elastic pass.
  SearchReport elasticIfInfeasible(QpSubproblem& subproblem, const SearchReport& report,
                                   double penalty, int m, bool& elastic);

 private:
  // ρ of the elastic subproblem, set at the run's first elastic pass (0 before): its
  // multipliers sum to about ρ and lift R with them, so a ρ taken afresh from R at each pass
  // would grow a hundredfold per pass.
  double price_ = 0.0;
};

// R ← max(R, Σ u_j) over the problem's m multipliers u.
double liftedPenalty(double penalty, const std::vector<double>& u, int m);

}  // namespace shipopt

#endif  // SHIPOPT_OPTIMIZER_EXACT_DIRECTION_H_
