/*
 * Rebuilds a tableau by walking up its parent records to the nearest held ancestor, at worst the
 * root, then replaying the pivots downward and keeping results for later calls. advanceTo() must
 * reach a depth before tableauOf() asks for it, because it makes the slots.
 */
#include "qp/path_cache.h"

namespace shipopt::detail {

PathCache::PathCache(const std::vector<std::vector<ChildRecord>>& generations, const Tableau& root)
    : generations_(generations) {
  slots_.push_back(std::make_unique<Slot>());
  slots_[0]->id = 0;
  slots_[0]->tableau.copyFrom(root);
  slots_[0]->tableau.negateNegativeRows();
}

void PathCache::advanceTo(int depth) {
  if (static_cast<int>(slots_.size()) <= depth) slots_.resize(depth + 1);
  // At most one depth goes per call, so depth must advance by single steps: 40 releases 7, while
  // 65 leaves 32 held.
  const int released = depth - kWindow - 1;
  if (released > 0 && !kept(released, depth)) slots_[released].reset();
}

Tableau& PathCache::tableauOf(int depth, int id) {
  path_.clear();
  int d = depth;
  int node = id;
  while (!holds(d, node)) {
    path_.push_back({d, node});
    node = generations_[d][node].parent;
    --d;
  }
  Tableau* current = &slots_[d]->tableau;
  int spare = 0;
  for (auto step = path_.rbegin(); step != path_.rend(); ++step) {
    const ChildRecord& record = generations_[step->depth][step->id];
    Tableau* target;
    if (kept(step->depth, depth)) {
      std::unique_ptr<Slot>& slot = slots_[step->depth];
      if (!slot) slot = std::make_unique<Slot>();
      slot->id = step->id;
      target = &slot->tableau;
    } else {
      // Two scratch tableaux alternate so that a pivot never overwrites the one it reads.
      target = &scratch_[spare];
      spare = 1 - spare;
    }
    target->pivotFrom(*current, record.col, record.row);
    target->negateNegativeRows();
    current = target;
  }
  return *current;
}

int PathCache::depthsHeld() const {
  int held = 0;
  for (const std::unique_ptr<Slot>& slot : slots_) held += slot ? 1 : 0;
  return held;
}

}  // namespace shipopt::detail
