#ifndef SHIPOPT_DESCENT_EXACT_DIRECTION_H_
#define SHIPOPT_DESCENT_EXACT_DIRECTION_H_

#include "descent/direction_solver.h"

namespace shipopt::detail {

// The subproblem solved exactly by the dual active-set method; when the linearised
// constraints have no common point, the elastic subproblem gives the direction instead.
class ExactDirection final : public DirectionSolver {
 public:
  SearchReport solve(QpSubproblem& subproblem, double penalty, int m) override;
  bool elastic() const override { return elastic_; }
  int work(const SearchReport& report) const override { return report.iterations; }

 private:
  // ρ of the elastic subproblem, set at the run's first elastic pass (0 before): its
  // multipliers sum to about ρ and lift R with them, so a ρ taken afresh from R at each pass
  // would grow a hundredfold per pass.
  double price_ = 0.0;
  bool elastic_ = false;
};

}  // namespace shipopt::detail

#endif  // SHIPOPT_DESCENT_EXACT_DIRECTION_H_
