#ifndef SHIPOPT_QP_KKT_SYSTEM_H_
#define SHIPOPT_QP_KKT_SYSTEM_H_

#include <array>
#include <vector>

#include "qp/constants.h"
#include "qp/qp_data.h"
#include "qp/tableau.h"

namespace shipopt::detail {

// The KKT conditions of a subproblem (qp_data.h) in non-negative variables (d = d+ − d−), as
// the branching search reads them:
//   [ H  −H  A  0 ] [d+ d− u s]ᵀ = −∇f
//   [ Aᵀ −Aᵀ 0  I ]                =  b,     u_k · s_k = 0.
// Columns from 0: d+ (n), d− (n), u (m), s (m); rows: n stationarity, then m constraints.
// Tableau columns and the search's solution array number the same variables from 1.
struct KktSystem {
  int rows = 0;  // n + m
  int cols = 0;  // 2 (n + m)
  std::vector<std::vector<double>> matrix;  // rows × cols
  std::vector<double> rhs;                  // rows
  double phaseOneValue = 0.0;  // objective-row right-hand side of the last child pivoted

  void build(const QpData& data);
  // The initial Phase-I tableau into target; rows with a negative right-hand side are
  // negated here first, in place.
  void buildPhaseOne(Tableau& target);
  // 1 when phaseOneValue says the last child pivoted is Phase-I feasible, 0 otherwise.
  int phaseOneDone() const;
};

// x[0..count] from a basis and the right-hand sides of rows 1..lastRow − 1.
void readSolution(const std::array<int, kTableauCapacity>& basis,
                  const std::array<double, kTableauCapacity>& rhs, int lastRow,
                  std::vector<double>& x, int count);

}  // namespace shipopt::detail

#endif  // SHIPOPT_QP_KKT_SYSTEM_H_
