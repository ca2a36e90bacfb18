/*
 * Turns each way a search can end into a fixed phrase for messages.
 */
#include "qp/search_report.h"

namespace shipopt::detail {

// Returns string literals, which outlive every report and must not be freed.
const char* searchStatusText(SearchStatus status) {
  switch (status) {
    case SearchStatus::kComplementary:
      return "complementary solution found";
    case SearchStatus::kExhausted:
      return "no complementary solution: the search ran out of tableaux";
    case SearchStatus::kGaveUp:
      return "the search exceeded its limits";
    case SearchStatus::kTooLarge:
      return "subproblem too large for the tableau";
    case SearchStatus::kInfeasible:
      return "the linearised constraints have no common point";
    case SearchStatus::kIterationLimit:
      return "the active-set method did not settle";
    case SearchStatus::kNotPositiveDefinite:
      return "the subproblem's Hessian is not positive definite";
    case SearchStatus::kNonFinite:
      return "the subproblem holds a value that is not finite";
  }
  // Reached only by a value outside the enumerators, since every named status returns above.
  return "unknown search status";
}

}  // namespace shipopt::detail
