#ifndef SHIPOPT_QP_TABLEAU_SET_H_
#define SHIPOPT_QP_TABLEAU_SET_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "qp/constants.h"
#include "qp/tableau.h"

namespace shipopt {

// The tableaux of one search generation, numbered 0, 1, ... in the order they are added, with
// tableaux of the same bits (every value and the basis) sharing one number. Identical tableaux
// have identical subtrees, so the search expands each number once. Tableaux are held whole
// until the byte budget is spent; after that every added tableau gets a number of its own and
// is not held, and the caller rebuilds it from its pivot record.
class TableauSet {
 public:
  explicit TableauSet(std::size_t byteBudget) : byteBudget_(byteBudget) {}

  struct Added {
    int id;
    bool isNew;
  };

  void clear();
  // Whether one more tableau like this one fits the budget (and has the held ones' sizes).
  // Once false, add holds nothing and finds nothing: every tableau is new.
  bool canHold(const Tableau& tableau) const;
  Added add(const Tableau& tableau);
  // A number for a tableau that is not held.
  int addUnheld() {
    slotOf_.push_back(kNotHeld);
    return size() - 1;
  }
  int size() const { return static_cast<int>(slotOf_.size()); }
  bool holds(int id) const { return slotOf_[id] != kNotHeld; }
  // Precondition: holds(id). target becomes the held tableau (sizes, rows, basis).
  void load(int id, Tableau& target) const;

 private:
  static constexpr int kNotHeld = -1;
  using Basis = std::array<int, kTableauCapacity>;

  static std::size_t bytesEach(const Tableau& tableau);
  bool sameBits(int slot, const Tableau& tableau) const;

  std::size_t byteBudget_;
  // Every held tableau has the first one's sizes; valueCount_ is 0 until it is added.
  std::size_t valueCount_ = 0;  // (lastRow_ + 1) × (lastCol_ + 1)
  int lastRow_ = 0;
  int lastCol_ = 0;
  std::vector<double> values_;            // held tableaux, valueCount_ each, by slot
  std::vector<Basis> bases_;              // by slot
  std::vector<int> slotOf_;               // by id: the slot holding it, or kNotHeld
  std::vector<int> idOfSlot_;             // by slot
  std::vector<int> nextWithHash_;         // by slot: the previous slot of the same hash, or −1
  std::unordered_map<std::uint64_t, int> lastWithHash_;  // hash → latest slot
};

// A hash of every bit of a tableau's values and basis.
std::uint64_t tableauHash(const Tableau& tableau);

}  // namespace shipopt

#endif  // SHIPOPT_QP_TABLEAU_SET_H_
