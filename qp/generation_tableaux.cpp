#include "qp/generation_tableaux.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace shipopt::detail {

namespace {

constexpr int kNotLookedUp = -1;
constexpr int kChangedRow = -2;

}  // namespace

GenerationTableaux::GenerationTableaux(const SearchLimits& limits, const Tableau& initial)
    : generations_{{ChildRecord{kNoParent, 0, 0}}},
      cache_(generations_, initial),
      parents_(
          std::make_unique<TableauSet>(limits.heldTableauBytes, initial.lastRow, initial.lastCol)),
      children_(
          std::make_unique<TableauSet>(limits.heldTableauBytes, initial.lastRow, initial.lastCol)),
      pivoted_(std::min(limits.maxPivotedRows, kMaxPivotedRows)) {
  if (parents_->canHold()) {
    // The root as it is expanded: the path cache holds it at depth 0.
    const Tableau& root = cache_.tableauOf(0, 0);
    for (int r = 0; r <= root.lastRow; ++r) childRowIds_[r] = parents_->internRow(root.row(r));
    parents_->add(childRowIds_.data(), root.basis);
  } else {
    parents_->addUnheld();
  }
}

void GenerationTableaux::startGeneration(int depth) {
  depth_ = depth;
  cache_.advanceTo(depth);
  children_->clear();
  pivoted_.clear();
  records_.clear();
}

TableauView GenerationTableaux::parent(int id) {
  if (!parents_->holds(id)) return cache_.tableauOf(depth_, id).view();
  return parents_->view(id);
}

const TableauView& GenerationTableaux::startChildren(int id) {
  parentId_ = id;
  parent_ = parent(id);
  parentRowIds_ = parents_->holds(id) ? parents_->rowIdsOf(id) : nullptr;
  inheritedRowIds_.fill(kNotLookedUp);
  return parent_;
}

int GenerationTableaux::addChild(int col, int row) {
  TableauSet::Added added{0, true};
  if (children_->canHold()) {
    added = addHeld(col, row);
  } else {
    added.id = children_->addUnheld();
  }
  if (added.isNew) {
    records_.push_back(
        ChildRecord{parentId_, static_cast<std::int16_t>(col), static_cast<std::int16_t>(row)});
  }
  return added.id;
}

// Only the rows the pivot changes are computed, and of those only the ones pivoted_ does not
// know yet; the others are the parent's, whose numbers among the children are found once per
// parent: adopted from the parent's own when parents_ holds it, or looked up by their bits.
TableauSet::Added GenerationTableaux::addHeld(int col, int row) {
  const int changed = changedRows(parent_, col, row, changedRows_);
  std::array<int, kTableauCapacity>& ids = childRowIds_;
  ids = inheritedRowIds_;
  for (int k = 0; k < changed; ++k) ids[changedRows_[k]] = kChangedRow;
  for (int r = 0; r <= parent_.lastRow; ++r) {
    if (ids[r] != kNotLookedUp) continue;
    ids[r] = parentRowIds_ != nullptr ? children_->adoptRow(*parents_, parentRowIds_[r])
                                      : children_->internRow(parent_.row(r));
    inheritedRowIds_[r] = ids[r];
  }
  child_.reset();
  for (int k = 0; k < changed; ++k) {
    const int i = changedRows_[k];
    ids[i] = pivoted_.childRow(parent_, parentRowIds_, i, col, row, child_, *children_);
  }
  childBasis_ = parent_.basis;
  childBasis_[row] = col;
  return children_->add(ids.data(), childBasis_);
}

void GenerationTableaux::advance() {
  generations_.push_back(std::move(records_));
  records_ = std::vector<ChildRecord>();
  std::swap(parents_, children_);
}

}  // namespace shipopt::detail
