#ifndef SHIPOPT_DESCENT_PASS_ENDING_H_
#define SHIPOPT_DESCENT_PASS_ENDING_H_

#include <optional>
#include <string>

#include "descent/problem.h"
#include "descent/run_observer.h"
#include "descent/run_result.h"
#include "qp/qp_subproblem.h"
#include "ship/ship_model.h"

namespace shipopt::detail {

// How a pass of the descent loop (descent.h) ends the run, whatever its metric.

// The end a direction search gives the run, nothing when its arrays hold a direction: a
// branching search past its limits gives up, any other search without a direction fails.
std::optional<RunEnd> endOfSearch(SearchStatus status);
// OptimizeResult::message of an end chosen by endOfSearch.
std::string searchEndMessage(const SearchReport& search);

// What a pass knows once it has its direction d at x, before it steps.
struct DirectionFound {
  double length = 0.0;     // ‖d‖
  double violation = 0.0;  // max(0, g_j) at x over the problem's m constraints
  bool elastic = false;    // d is the elastic subproblem's
  int passes = 0;          // passes accepted before this one
};

// The ends that both metrics' iterations test between a direction and its step, in this order:
//   converged    ‖d‖ ≤ ε2 and the violation ≤ ε1;
//   infeasible   an elastic d with ‖d‖ ≤ ε2: no nearby design does better, so none meets the
//                constraints;
//   pass limit   maxPasses > 0 passes accepted already (after convergence, so that a run
//                converged by its last allowed pass says so);
//   zero         ‖d‖ = 0, along which no step can descend.
// Nothing when the pass goes on to its step. The tests are written as negations of their
// refusals, so a length that is not a number does not refuse.
std::optional<RunEnd> endBeforeStep(const DirectionFound& found, const Problem& settings,
                                    int maxPasses);

// OptimizeResult::message of an end chosen by endBeforeStep, by a step that found no descent
// (kStepVanished) or by an observer (kStopped), at design x with constraint values g.
std::string endMessage(RunEnd end, const ShipModel& model, const Design& x,
                       const ConstraintValues& g, int m, int maxPasses);

// Keeps an accepted pass in result's history as pass ++passes: `record` holds the pass's own
// numbers (step, direction, subproblem), the rest comes from the accepted design x with its f
// and g, Φ formed as the descent test forms it, R · max(0, g_j) + f. Returns the observer's
// word on it; no observer lets the run go on.
RunObserver::Next keepPass(PassRecord record, const Design& x, double f, const ConstraintValues& g,
                           int m, double penalty, int& passes, OptimizeResult& result,
                           RunObserver* observer);

}  // namespace shipopt::detail

#endif  // SHIPOPT_DESCENT_PASS_ENDING_H_
