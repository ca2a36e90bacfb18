#ifndef SHIPOPT_QP_BRANCHING_SEARCH_H_
#define SHIPOPT_QP_BRANCHING_SEARCH_H_

#include <functional>
#include <string>
#include <vector>

#include "qp/kkt_system.h"
#include "qp/search_report.h"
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

// Complementarity of a solution array: every multiplier–slack product x[j] · x[j + m],
// j = 2n + 1..2n + m, is exactly 0.
bool isComplementary(const std::vector<double>& x, int n, int m);

// The initial tableau as output.txt holds it: %#.4f in fields of at least 8, two spaces
// after each, a line per row.
bool writeTableau(const Tableau& tableau, const std::string& path);

}  // namespace shipopt::detail

#endif  // SHIPOPT_QP_BRANCHING_SEARCH_H_
