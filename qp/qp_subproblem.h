#ifndef SHIPOPT_QP_QP_SUBPROBLEM_H_
#define SHIPOPT_QP_QP_SUBPROBLEM_H_

#include <functional>
#include <vector>

#include "qp/constants.h"
#include "qp/dual_active_set.h"
#include "qp/kkt_system.h"
#include "qp/qp_data.h"
#include "qp/qp_solution.h"
#include "qp/search_report.h"
#include "qp/tableau.h"

namespace shipopt::detail {

// One direction-finding subproblem
//   min ∇f·d + ½ dᵀHd   s.t.   Aᵀd ≤ b,
// solved by the branching search through its KKT system (kkt_system.h), or exactly by a dual
// active-set method. The caller fills data and sizes solution; each solve writes solution.
class QpSubproblem {
 public:
  QpData data;
  QpSolution solution;
  // Search settings. onInitialTableau, when set, sees each search's initial Phase-I tableau
  // before the search starts (the tableau dump is one such observer); false says it could
  // not keep it, which the search's report marks as a dump that failed.
  SearchLimits limits;
  std::function<bool(const Tableau&)> onInitialTableau;

  // The branching search, on the KKT system it builds from data; splits the search's
  // solution into searchDir, multipliers and slacks.
  SearchReport solve();
  // The subproblem solved exactly by a dual active-set method, for any positive-definite
  // Hessian; needs no KKT system and writes no dump.
  SearchReport solveExact();
  // The elastic subproblem, for linearised constraints with no common point: one slack t
  // relaxes constraints 0..hardFrom−1 at the cost `penalty` per unit, the others (the
  // bounds) stay hard,
  //   min ∇f·d + ½ dᵀHd + ρ (t + ½ t²)   s.t.  ∇g_jᵀd − t ≤ −g_j (j < hardFrom),
  //                                             ∇g_jᵀd ≤ −g_j (j ≥ hardFrom),   t ≥ 0.
  // The ½ t² keeps the Hessian positive definite; for violations far below 1 the cost is
  // ρ t within t / 2 of itself. Writes searchDir, multipliers and slacks of the m
  // constraints as solveExact does, and the slack t into elasticSlack.
  SearchReport solveElastic(double penalty, int hardFrom);

 private:
  // The workspaces below are kept from one solve to the next: a subproblem reused pass after
  // pass, as a descent does, then allocates nothing once its first solve has sized them.
  KktSystem kkt_;
  DualActiveSet exactMethod_;
  std::vector<double> exactGradient_;  // ∇f = −negObjGrad
  // The elastic subproblem's data in (d, t) and its solution, refilled by each elastic solve.
  struct ElasticArrays {
    std::vector<std::vector<double>> hessian;  // n + 1 × n + 1
    std::vector<double> gradient;              // n + 1
    std::vector<std::vector<double>> normals;  // n + 1 × m + 1
    std::vector<double> rhs;                   // m + 1
    std::vector<double> solution;              // (d, t)
    std::vector<double> multipliers;           // m + 1
    std::vector<double> slacks;                // m + 1
  };
  ElasticArrays elastic_;
};

}  // namespace shipopt::detail

#endif  // SHIPOPT_QP_QP_SUBPROBLEM_H_
