#include "qp/pivoted_row_table.h"

#include <algorithm>
#include <cstring>

namespace shipopt::detail {

namespace {

constexpr std::size_t kFirstSlots = 1024;  // a power of two
constexpr std::uint64_t kKeyMultiplier = 0x9E3779B97F4A7C15ull;

std::size_t slotOf(std::uint64_t key) {
  const std::uint64_t h = key * kKeyMultiplier;
  return static_cast<std::size_t>(h ^ (h >> 32));
}

// How changed row i stands to the pivot: the pivot row, divided; a row copied (a zero in the
// pivot column, turned round); a row eliminated with the pivot row as it was (above it) or as
// pivoted (below it); and whether it may be turned round at all (not row 0 nor the objective
// row). Row i's bits, the pivot row's, the column and this decide the changed row's bits.
int kindOf(const TableauView& parent, int i, int col, int pivotRow) {
  int kind;
  if (i == pivotRow) {
    kind = 0;
  } else if (parent.row(i)[col] == 0) {
    kind = 1;
  } else {
    kind = i < pivotRow ? 2 : 3;
  }
  const bool mayTurn = i >= 1 && i <= parent.lastRow - 1;
  return mayTurn ? kind : kind + 4;
}

}  // namespace

void PivotedRowTable::clear() {
  count_ = 0;
  if (++stamp_ == 0) {
    // After 2^32 − 1 clears the stamps come round again: forget them for real.
    for (Slot& slot : slots_) slot.stamp = 0;
    stamp_ = 1;
  }
}

std::uint64_t PivotedRowTable::keyOf(const TableauView& parent, const int* parentRowIds, int i,
                                     int col, int pivotRow) {
  static_assert(kTableauCapacity <= (1 << kColBits), "a column fits its bits");
  return static_cast<std::uint64_t>(parentRowIds[i]) |
         (static_cast<std::uint64_t>(parentRowIds[pivotRow]) << kIdBits) |
         (static_cast<std::uint64_t>(col) << (2 * kIdBits)) |
         (static_cast<std::uint64_t>(kindOf(parent, i, col, pivotRow)) << (2 * kIdBits + kColBits));
}

const double* PivotedRowTable::pivotRowOf(const TableauView& parent, const int* parentRowIds,
                                          bool keyed, int col, int pivotRow, Child& child,
                                          const TableauSet& children) const {
  if (child.pivotRowValues != nullptr) return child.pivotRowValues;
  // Only pivot rows that were not turned round are remembered, so a remembered one holds
  // the values the rows below it are computed from.
  const int known = keyed ? find(keyOf(parent, parentRowIds, pivotRow, col, pivotRow)) : kUnknown;
  if (known != kUnknown) {
    child.pivotRowValues = children.rowValues(known);
  } else {
    pivotedPivotRow(parent, col, pivotRow, child.pivotRow.data());
    child.pivotRowValues = child.pivotRow.data();
  }
  return child.pivotRowValues;
}

int PivotedRowTable::childRow(const TableauView& parent, const int* parentRowIds, int i, int col,
                              int pivotRow, Child& child, TableauSet& children) {
  const bool keyed = parentRowIds != nullptr && parentRowIds[i] < (1 << kIdBits) &&
                     parentRowIds[pivotRow] < (1 << kIdBits);
  std::uint64_t key = 0;
  if (keyed) {
    key = keyOf(parent, parentRowIds, i, col, pivotRow);
    const int known = find(key);
    if (known != kUnknown) return known;
  }
  // Only the pivot row and the rows below it read the pivot row as pivoted.
  const bool readsPivotRow = i == pivotRow || (i > pivotRow && parent.row(i)[col] != 0);
  const double* newPivot =
      readsPivotRow ? pivotRowOf(parent, parentRowIds, keyed, col, pivotRow, child, children)
                    : nullptr;
  pivotedChangedRow(parent, i, col, pivotRow, newPivot, child.row.data());
  const int id = children.internRow(child.row.data());
  // A turned row has every sign changed, its right-hand side's too.
  const bool turnedPivotRow =
      i == pivotRow && std::memcmp(child.row.data(), newPivot, sizeof(double)) != 0;
  if (keyed && !turnedPivotRow) remember(key, id);
  return id;
}

int PivotedRowTable::find(std::uint64_t key) const {
  if (slots_.empty()) return kUnknown;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = slotOf(key) & mask; slots_[at].stamp == stamp_; at = (at + 1) & mask) {
    if (slots_[at].key == key) return slots_[at].rowId;
  }
  return kUnknown;
}

void PivotedRowTable::remember(std::uint64_t key, int rowId) {
  if (count_ >= maxEntries_) return;
  if (2 * (count_ + 1) > slots_.size()) grow();
  place(Slot{key, stamp_, rowId});
  ++count_;
}

void PivotedRowTable::place(const Slot& entry) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = slotOf(entry.key) & mask;
  while (slots_[at].stamp == stamp_) at = (at + 1) & mask;
  slots_[at] = entry;
}

void PivotedRowTable::grow() {
  std::vector<Slot> old(std::max(kFirstSlots, 2 * slots_.size()), Slot{0, 0, 0});
  old.swap(slots_);
  const std::uint32_t current = stamp_;
  stamp_ = 1;
  for (const Slot& slot : old) {
    if (slot.stamp == current) place(Slot{slot.key, stamp_, slot.rowId});
  }
}

}  // namespace shipopt::detail
