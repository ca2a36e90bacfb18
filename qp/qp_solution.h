#ifndef SHIPOPT_QP_QP_SOLUTION_H_
#define SHIPOPT_QP_QP_SOLUTION_H_

#include <vector>

namespace shipopt::detail {

// What a solve of a direction-finding subproblem (qp_data.h) writes: worth reading only when
// its report yields a direction. The branching search writes into the arrays as the caller
// sized them (n, m, m); the exact solves size them themselves.
struct QpSolution {
  std::vector<double> searchDir;    // n: d
  std::vector<double> multipliers;  // m: u
  std::vector<double> slacks;       // m: s = b − Aᵀd
  double elasticSlack = 0.0;        // t of the last elastic solution; 0 for the others
  // m: 1 for each constraint in the exact solves' final active set (whose normals are
  // independent), 0 for the others; empty after a branching search.
  std::vector<int> active;
};

}  // namespace shipopt::detail

#endif  // SHIPOPT_QP_QP_SOLUTION_H_
