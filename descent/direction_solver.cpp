/*
 * Chooses the solver that serves the whole run, and raises the penalty R from a pass's
 * multipliers.
 */
#include "descent/direction_solver.h"

#include "descent/branching_direction.h"
#include "descent/exact_direction.h"

namespace shipopt::detail {

std::unique_ptr<DirectionSolver> directionSolverFor(const OptimizeOptions& options,
                                                    RunObserver* observer) {
  if (options.method == SubproblemMethod::kExact) return std::make_unique<ExactDirection>();
  return std::make_unique<BranchingDirection>(options, observer);
}

double liftedPenalty(double penalty, const std::vector<double>& u, int m) {
  double sum = 0.0;
  for (int j = 0; j < m; ++j) sum += u[j];
  // With R = 10, u = (4, 8) gives 12, while u = (4, 3) leaves R at 10.
  return penalty > sum ? penalty : sum;
}

}  // namespace shipopt::detail
