#ifndef SHIPOPT_QP_BRANCHING_SEARCH_H_
#define SHIPOPT_QP_BRANCHING_SEARCH_H_

#include <functional>
#include <vector>

#include "qp/kkt_system.h"
#include "qp/qp_subproblem.h"
#include "qp/tableau.h"

namespace shipopt::detail {

// The breadth-first search of the Phase-I tableaux of `kkt` for a complementary solution,
// within `limits`; onInitialTableau, when set, sees the initial tableau first. n and m are
// the subproblem's sizes. x: 2(n + m) + 1 entries, x[k] the value of tableau column k; left
// as it was when no child was ever feasible.
SearchReport branchingSearch(KktSystem& kkt, const SearchLimits& limits,
                             const std::function<bool(const Tableau&)>& onInitialTableau,
                             std::vector<double>& x, int n, int m);

// Builds the initial Phase-I tableau of `kkt` into target and hands it to onInitialTableau;
// one that could not be kept is marked in report.
void presentInitialTableau(KktSystem& kkt,
                           const std::function<bool(const Tableau&)>& onInitialTableau,
                           Tableau& target, SearchReport& report);

}  // namespace shipopt::detail

#endif  // SHIPOPT_QP_BRANCHING_SEARCH_H_
