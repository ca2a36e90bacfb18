/*
 * Ties each subproblem method to its word, its certifying flag and a factory for its solver. Both
 * lookups search the one static array, so a further method needs only a row and a factory of the
 * same signature.
 */
#include "descent/direction_table.h"

#include <iterator>

#include "descent/branching_direction.h"
#include "descent/exact_direction.h"
#include "descent/table_lookup.h"

namespace shipopt::detail {

namespace {

std::unique_ptr<DirectionSolver> branching(const OptimizeOptions& options,
                                           RunObserver* observer) {
  return std::make_unique<BranchingDirection>(options, observer);
}

// Ignores both arguments, which are there to match the signature of DirectionRow::make.
std::unique_ptr<DirectionSolver> exact(const OptimizeOptions&, RunObserver*) {
  return std::make_unique<ExactDirection>();
}

}  // namespace

KeyList<DirectionRow> directionRows() {
  static const DirectionRow rows[] = {
      {SubproblemMethod::kBranching, "branching", false, branching},
      {SubproblemMethod::kExact, "exact", true, exact},
  };
  return {std::begin(rows), std::end(rows)};
}

const DirectionRow* findDirection(SubproblemMethod method) {
  return rowWith(directionRows(), &DirectionRow::method, method);
}

const DirectionRow* findDirection(std::string_view name) { return rowNamed(directionRows(), name); }

}  // namespace shipopt::detail
