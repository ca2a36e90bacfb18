#include "descent/branching_direction.h"

#include <string>

#include "qp/branching_search.h"

namespace shipopt::detail {

SearchReport BranchingDirection::solve(QpSubproblem& subproblem, double, int) {
  subproblem.limits = limits_;
  // The dump file and the run's observer, the one after the other, watch the search's start.
  subproblem.onInitialTableau = [this](const Tableau& tableau) {
    const bool kept = dumpPath_.empty() || writeTableau(tableau, dumpPath_);
    if (observer_ != nullptr) observer_->onInitialTableau(tableau);
    return kept;
  };
  const SearchReport report = subproblem.solve();
  // Told whatever the search's end: a dump that failed on the search that gives up is still
  // worth a word.
  if (report.dumpFailed && !dumpWarned_) {
    dumpWarned_ = true;
    warn("cannot write " + dumpPath_ + "; the search goes on without it");
  }
  if (report.status == SearchStatus::kExhausted) {
    warn("subproblem search ended without a complementary solution after " +
         std::to_string(report.matrixCount) + " pivots; using its last feasible point");
  }
  return report;
}

void BranchingDirection::warn(const std::string& text) const {
  if (observer_ != nullptr) observer_->onWarning(text);
}

}  // namespace shipopt::detail
