#ifndef SHIPOPT_QP_PIVOTED_ROW_TABLE_H_
#define SHIPOPT_QP_PIVOTED_ROW_TABLE_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "qp/constants.h"
#include "qp/tableau.h"
#include "qp/tableau_set.h"

namespace shipopt::detail {

// The numbers, in a generation's set, of the changed rows of the children added to it, by
// what their bits depend on: the parent's row and pivot row (their numbers in the parents'
// set, which stand for their bits), the pivot column and where the row stands to the pivot
// row. Tied pivots make a generation's children out of the same few rows over and over, so
// most changed rows are found here, neither computed nor hashed whole. It belongs to one pair
// of sets and is cleared, in constant time, whenever the children's set is; past its cap it
// stops remembering, which changes its speed but never a row.
class PivotedRowTable {
 public:
  explicit PivotedRowTable(std::size_t maxEntries) : maxEntries_(maxEntries) {}

  // What the changed rows of one child share: the pivot row as the pivot leaves it, which the
  // rows below it are computed from, found or made at most once. Reset before each child.
  struct Child {
    void reset() { pivotRowValues = nullptr; }
    const double* pivotRowValues = nullptr;  // pivotRow, or a row held in the children's set
    std::array<double, kTableauCapacity> pivotRow{};
    std::array<double, kTableauCapacity> row{};
  };

  void clear();
  // The number in `children` of changed row i (as changedRows lists it) of `parent` pivoted
  // on (col, pivotRow). parentRowIds: the parent's row numbers in the set whose rows this
  // table's keys name, or null when the parent is not held there (the row is then computed
  // and looked up by its bits).
  int childRow(const TableauView& parent, const int* parentRowIds, int i, int col, int pivotRow,
               Child& child, TableauSet& children);

 private:
  static constexpr int kUnknown = -1;
  static constexpr int kIdBits = 26;
  static constexpr int kColBits = 6;

  struct Slot {
    std::uint64_t key;
    std::uint32_t stamp;
    std::int32_t rowId;
  };

  static std::uint64_t keyOf(const TableauView& parent, const int* parentRowIds, int i, int col,
                             int pivotRow);
  const double* pivotRowOf(const TableauView& parent, const int* parentRowIds, bool keyed, int col,
                           int pivotRow, Child& child, const TableauSet& children) const;
  int find(std::uint64_t key) const;
  // Precondition: find(key) is kUnknown.
  void remember(std::uint64_t key, int rowId);
  void place(const Slot& entry);
  void grow();

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
  std::size_t maxEntries_;
  std::uint32_t stamp_ = 1;
};

}  // namespace shipopt::detail

#endif  // SHIPOPT_QP_PIVOTED_ROW_TABLE_H_
