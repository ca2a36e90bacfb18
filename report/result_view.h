#ifndef SHIPOPT_REPORT_RESULT_VIEW_H_
#define SHIPOPT_REPORT_RESULT_VIEW_H_

#include <array>
#include <vector>

#include "descent/run_result.h"
#include "ship/constraint_table.h"
#include "ship/ship_data.h"

namespace shipopt::detail {

// What the presenters of a result (the run report, the JSON document, a sweep's row) say about
// its constraints, derived once so that they name the same constraints active and the same
// multipliers known, NaN included.
struct ConstraintState {
  double value = 0.0;       // g_j at the final design
  bool active = false;      // |g_j| ≤ kActiveTolerance; a NaN is neither active nor violated
  bool violated = false;    // g_j > kActiveTolerance
  bool known = false;       // a subproblem gave u_j (a run may end before its first direction)
  double multiplier = 0.0;  // u_j when known
};

// An equality stated by two inequalities and its net multiplier u_first − u_second.
struct EqualityState {
  EqualityPair pair;
  bool known = false;  // both multipliers were given
  double multiplier = 0.0;
};

struct ResultView {
  double largestViolation = 0.0;  // reportedViolation: NaN when any g_j of the problem is one
  int constraintCount = 0;        // the entries of `constraints` in use, from 0
  std::array<ConstraintState, kConstraintCount> constraints{};
  std::vector<EqualityState> equalities;  // among the problem's constraints
};

// `ship` names the bound constraints and says which bound pairs are equalities.
ResultView resultView(const OptimizeResult& result, const ShipData& ship);

}  // namespace shipopt::detail

#endif  // SHIPOPT_REPORT_RESULT_VIEW_H_
