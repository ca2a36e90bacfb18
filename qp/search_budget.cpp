/*
 * Ends a search only past its limits: with maxGenerations 3, the fourth completed generation is
 * the first refused.
 */
#include "qp/search_budget.h"

namespace shipopt::detail {

SearchBudget::SearchBudget(const SearchLimits& limits)
    : maxGenerations_(limits.maxGenerations), maxMatrices_(limits.maxMatrices) {}

bool SearchBudget::completeGeneration() {
  ++generationCount_;
  return generationCount_ > maxGenerations_ || matrixCount_ > maxMatrices_;
}

}  // namespace shipopt::detail
