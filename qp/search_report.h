#ifndef SHIPOPT_QP_SEARCH_REPORT_H_
#define SHIPOPT_QP_SEARCH_REPORT_H_

#include <cstddef>

#include "qp/constants.h"

namespace shipopt::detail {

// How one subproblem search ended.
enum class SearchStatus {
  kComplementary,        // a Phase-I feasible, complementary child was found
  kExhausted,            // no child left to expand; the solution is the last feasible read-out
  kGaveUp,               // the generation or matrix count passed its limit
  kTooLarge,             // numVars + numCons exceeds the tableau's capacity; nothing was searched
  kInfeasible,           // exact solution: the linearised constraints have no common point
  kIterationLimit,       // exact solution: the active-set method did not settle
  kNotPositiveDefinite,  // exact solution: H has no Cholesky factor
  kNonFinite,            // the data, or a step of the exact solution, held an infinity or a NaN
};

const char* searchStatusText(SearchStatus status);
// Whether the subproblem's arrays hold a direction and multipliers to go on with.
inline bool yieldsDirection(SearchStatus status) {
  return status == SearchStatus::kComplementary || status == SearchStatus::kExhausted;
}

struct SearchLimits {
  int maxGenerations = kMaxGenerations;
  int maxMatrices = kMaxMatrices;
  // Memory of the search, which changes its speed but never its result.
  std::size_t heldTableauBytes = kHeldTableauBytes;
  std::size_t maxRememberedChildren = kMaxRememberedChildren;
  std::size_t maxPivotedRows = kMaxPivotedRows;
};

struct SearchReport {
  SearchStatus status = SearchStatus::kComplementary;
  int matrixCount = 0;      // pivots made, that is children produced
  int generationCount = 0;  // generations completed
  int iterations = 0;       // active-set iterations of an exact solution
  bool dumpFailed = false;  // the initial tableau could not be written
};

}  // namespace shipopt::detail

#endif  // SHIPOPT_QP_SEARCH_REPORT_H_
