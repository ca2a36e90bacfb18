#include "optimizer/branching_direction.h"

#include <string>

namespace shipopt {

SearchReport BranchingDirection::solve(QpSubproblem& subproblem, double, int) {
  subproblem.limits = limits_;
  subproblem.dumpPath = dumpPath_;
  if (observer_ != nullptr && !subproblem.onInitialTableau) {
    RunObserver* observer = observer_;
    subproblem.onInitialTableau = [observer](const Tableau& t) { observer->onInitialTableau(t); };
  }
  subproblem.buildKkt();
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

}  // namespace shipopt
