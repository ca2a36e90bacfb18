#ifndef SHIPOPT_QP_TABLEAU_SET_H_
#define SHIPOPT_QP_TABLEAU_SET_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "qp/constants.h"
#include "qp/tableau.h"

namespace shipopt::detail {

// The tableaux of one search generation, numbered 0, 1, ... in the order they are added, with
// tableaux of the same bits (every value and the basis) sharing one number. Identical tableaux
// have identical subtrees, so the search expands each number once.
//
// A pivot changes only a few rows of a tableau, so rows are held once each, by their bits, and
// a tableau is the list of its rows' numbers and its basis: two tableaux are the same exactly
// when their lists and bases are. A tableau's basis is its entries 0..lastRow, one byte each
// (a column number is below kTableauCapacity): the entries past lastRow name no row, and
// holding them would be most of a tableau's memory. Tableaux are held until the byte budget could be passed by
// one more; after that every added tableau gets a number of its own and is not held, and the
// caller rebuilds it from its pivot record.
class TableauSet {
 public:
  // Every tableau held has lastRow + 1 rows of lastCol + 1 values.
  TableauSet(std::size_t byteBudget, int lastRow, int lastCol);

  struct Added {
    int id;
    bool isNew;
  };

  // Forgets every tableau and row; the memory is kept for the next generation.
  void clear();
  // Whether one more tableau fits the budget, were all its rows new. Once false, it stays
  // false until clear.
  bool canHold() const;

  // The number of a row for the tableau about to be added: of the row with these bits, or of
  // row `rowId` of `previous` (another set, typically the last generation's), which is looked
  // up by its bits only the first time.
  int internRow(const double* values);
  int adoptRow(const TableauSet& previous, int rowId);
  // The tableau whose row r is row number rowIds[r] (r = 0..lastRow), with this basis
  // (entries 0..lastRow).
  // Precondition: canHold().
  Added add(const int* rowIds, const std::array<int, kTableauCapacity>& basis);
  // A number for a tableau that is not held.
  int addUnheld();

  int size() const { return static_cast<int>(slotOf_.size()); }
  bool holds(int id) const { return slotOf_[id] != kNotHeld; }
  // Precondition: holds(id). Valid until this set is next changed.
  TableauView view(int id) const;
  const int* rowIdsOf(int id) const {
    return tableauRows_.data() + static_cast<std::size_t>(slotOf_[id]) * rowsEach_;
  }
  std::size_t bytesUsed() const;
  // The lastCol + 1 values of row number rowId; they stay where they are until clear.
  const double* rowValues(int rowId) const {
    return rows_.data() + static_cast<std::size_t>(rowId) * rowWidth_;
  }

 private:
  static constexpr int kNotHeld = -1;
  using Basis = std::array<int, kTableauCapacity>;

  // Open addressing by a hash, cleared in constant time: a slot is taken only when it carries
  // the table's current stamp.
  struct Slot {
    std::uint32_t stamp;
    std::int32_t index;
  };
  class HashTable {
   public:
    void clear();
    // The index whose hash is `hash` and for which same(index) holds, or −1 with the slot
    // where it belongs in `where`.
    template <class Same>
    int find(std::uint64_t hash, Same same, std::size_t& where) const;
    void insert(std::size_t where, int index, std::size_t count,
                const std::vector<std::uint64_t>& hashes);

   private:
    void grow(const std::vector<std::uint64_t>& hashes, std::size_t count);
    std::vector<Slot> slots_;
    std::uint32_t stamp_ = 1;
  };

  std::size_t rowBytes() const { return rowWidth_ * sizeof(double); }
  std::size_t tableauBytes() const { return rowsEach_ * (sizeof(int) + sizeof(std::uint8_t)); }
  // What the budget counts for each row and each tableau held: its values, hash and table
  // slots, and for a tableau its number's slot too.
  std::size_t rowCost() const;
  std::size_t tableauCost() const;

  std::size_t byteBudget_;
  int lastRow_;
  int lastCol_;
  std::size_t rowWidth_;  // lastCol + 1
  std::size_t rowsEach_;  // lastRow + 1

  std::vector<double> rows_;              // held rows, rowWidth_ values each, by number
  std::vector<std::uint64_t> rowHashes_;  // by row number
  HashTable rowTable_;
  std::vector<int> adopted_;  // by row number of the previous set: this set's number, or −1

  std::vector<int> tableauRows_;              // rowsEach_ row numbers per held tableau, by slot
  std::vector<std::uint8_t> bases_;           // rowsEach_ basis entries per slot
  std::vector<std::uint64_t> tableauHashes_;  // by slot
  HashTable tableauTable_;
  std::vector<int> slotOf_;    // by id: the slot holding it, or kNotHeld
  std::vector<int> idOfSlot_;  // by slot
};

}  // namespace shipopt::detail

#endif  // SHIPOPT_QP_TABLEAU_SET_H_
