#ifndef SHIPOPT_QP_SEARCH_BUDGET_H_
#define SHIPOPT_QP_SEARCH_BUDGET_H_

#include "qp/search_report.h"

namespace shipopt::detail {

// The counts a branching search is held to: the pivots made (children produced) and the
// generations completed. The limits are tested only when a generation is complete; within
// one, the pivot count decides whether children are still worth keeping.
class SearchBudget {
 public:
  explicit SearchBudget(const SearchLimits& limits);

  // A generation that ends past a limit gives up (unless a child succeeds first), so once
  // that is certain its children need only be tested, not kept.
  void startGeneration() { keepChildren_ = generationCount_ + 1 <= maxGenerations_; }
  bool keepsChildren() const { return keepChildren_; }
  // Counts `size` children at once when the pivot count stays within its limit; otherwise
  // counts nothing and returns false, and the children are to be counted one by one.
  bool countWithinLimit(int size) {
    if (matrixCount_ + size > maxMatrices_) return false;
    matrixCount_ += size;
    return true;
  }
  // Counts one child; past the pivot limit the generation keeps no more children.
  void countOne() {
    ++matrixCount_;
    if (matrixCount_ > maxMatrices_) keepChildren_ = false;
  }
  // Counts the generation as complete: whether the search must now give up.
  bool completeGeneration();

  int matrixCount() const { return matrixCount_; }
  int generationCount() const { return generationCount_; }

 private:
  int maxGenerations_;
  int maxMatrices_;
  int matrixCount_ = 0;
  int generationCount_ = 0;
  bool keepChildren_ = true;
};

}  // namespace shipopt::detail

#endif  // SHIPOPT_QP_SEARCH_BUDGET_H_
