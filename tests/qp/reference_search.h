#ifndef SHIPOPT_TESTS_QP_REFERENCE_SEARCH_H_
#define SHIPOPT_TESTS_QP_REFERENCE_SEARCH_H_

#include <vector>

#include "qp/kkt_system.h"
#include "qp/qp_subproblem.h"

namespace shipopt::detail {

// The breadth-first search over whole-tableau queues, for comparison with branchingSearch.
// Writes no dump.
SearchReport referenceSearch(KktSystem& kkt, const SearchLimits& limits, std::vector<double>& x,
                             int n, int m);

}  // namespace shipopt::detail

#endif  // SHIPOPT_TESTS_QP_REFERENCE_SEARCH_H_
