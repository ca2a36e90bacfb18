/*
 * Stores what became of each tableau's children in shared lists addressed by offsets, so that a
 * repeated tableau is answered from memory. A generation begins with startGeneration; each
 * expansion then runs open, add and close in that order. The choice between the lasting lists and
 * the one-off ones is made in open and holds until close.
 */
#include "qp/remembered_children.h"

#include <algorithm>

namespace shipopt::detail {

RememberedChildren::RememberedChildren(std::size_t cap) : cap_(cap) {
  // Reserved once at their largest likely size, so that they never grow by copying into
  // fresh pages. Pages never written are never touched.
  const std::size_t mostRemembered = std::min(cap, kMaxRememberedChildren) + kMostChildren;
  remembered_.reserve(mostRemembered);
  keptIds_.reserve(mostRemembered);
}

void RememberedChildren::startGeneration(int tableaux) {
  remembered_.clear();
  keptIds_.clear();
  expansions_.assign(static_cast<std::size_t>(tableaux), Expansion{});
}

ChildList RememberedChildren::childrenOf(int id) const {
  return listOf(expansions_[id], remembered_, keptIds_);
}

void RememberedChildren::open() {
  // With a cap of 100 and 98 held, a tableau with 5 children is still remembered, making 103; the
  // next one goes to once_.
  remembering_ = remembered_.size() < cap_;
  open_ = remembering_ ? &remembered_ : &once_;
  if (!remembering_) once_.clear();
  start_ = open_->size();
}

ChildList RememberedChildren::close(int id) {
  std::vector<int>& keptInto = remembering_ ? keptIds_ : onceKept_;
  if (!remembering_) onceKept_.clear();
  Expansion expansion =
      summarise(open_->data() + start_, static_cast<int>(open_->size() - start_), keptInto);
  // Set even when there are no children, so a childless tableau also counts as remembered.
  expansion.first = static_cast<int>(start_);
  if (remembering_) expansions_[id] = expansion;
  return listOf(expansion, *open_, keptInto);
}

// Appends kept numbers to the shared list and notes where they start. Kept, feasible, dropped,
// kept gives keptCount 2 and lastFeasible 1.
RememberedChildren::Expansion RememberedChildren::summarise(const ChildOutcome* first, int size,
                                                            std::vector<int>& keptIds) {
  Expansion result;
  result.size = size;
  result.keptFirst = static_cast<int>(keptIds.size());
  for (int c = 0; c < size; ++c) {
    switch (first[c].kind) {
      case ChildKind::kKept:
        keptIds.push_back(first[c].id);
        break;
      case ChildKind::kComplementary:
        result.complementary = true;
        result.lastFeasible = c;
        break;
      case ChildKind::kFeasible:
        result.lastFeasible = c;
        break;
      case ChildKind::kDropped:
        break;
    }
  }
  result.keptCount = static_cast<int>(keptIds.size()) - result.keptFirst;
  return result;
}

// Pointers are formed only on reading, because the vectors may reallocate as they grow.
ChildList RememberedChildren::listOf(const Expansion& expansion,
                                     const std::vector<ChildOutcome>& outcomes,
                                     const std::vector<int>& keptIds) {
  return ChildList{outcomes.data() + expansion.first,
                   keptIds.data() + expansion.keptFirst,
                   expansion.size,
                   expansion.keptCount,
                   expansion.lastFeasible,
                   expansion.complementary};
}

}  // namespace shipopt::detail
