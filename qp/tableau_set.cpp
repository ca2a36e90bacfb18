#include "qp/tableau_set.h"

#include <cstring>

namespace shipopt {

namespace {

constexpr std::uint64_t kHashSeed = 0x9E3779B97F4A7C15ull;
constexpr std::uint64_t kHashMultiplier = 0xFF51AFD7ED558CCDull;
constexpr int kNoSlot = -1;

inline std::uint64_t mix(std::uint64_t hash, std::uint64_t word) {
  hash ^= word;
  hash *= kHashMultiplier;
  return hash ^ (hash >> 29);
}

}  // namespace

std::uint64_t tableauHash(const Tableau& tableau) {
  // Tableaux of one search are told apart mostly by their bases and right-hand sides, and the
  // objective row decides what comes next; hashing only these keeps the hash cheap, and
  // tableaux that share them are told apart by comparing all bits.
  std::uint64_t hash = kHashSeed;
  const auto word = [](double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
  };
  for (int r = 1; r < tableau.lastRow; ++r) {
    hash = mix(hash, word(tableau.row(r)[0]) ^ static_cast<std::uint64_t>(tableau.basis[r]));
  }
  const double* objective = tableau.row(tableau.lastRow);
  for (int c = 0; c <= tableau.lastCol; ++c) hash = mix(hash, word(objective[c]));
  return hash;
}

void TableauSet::clear() {
  valueCount_ = 0;
  lastRow_ = 0;
  lastCol_ = 0;
  values_.clear();
  bases_.clear();
  slotOf_.clear();
  idOfSlot_.clear();
  nextWithHash_.clear();
  lastWithHash_.clear();
}

std::size_t TableauSet::bytesEach(const Tableau& tableau) {
  return tableau.valueCount() * sizeof(double) + sizeof(Basis);
}

bool TableauSet::canHold(const Tableau& tableau) const {
  const bool sameShape =
      valueCount_ == 0 || (tableau.lastRow == lastRow_ && tableau.lastCol == lastCol_);
  return sameShape && (idOfSlot_.size() + 1) * bytesEach(tableau) <= byteBudget_;
}

bool TableauSet::sameBits(int slot, const Tableau& tableau) const {
  // Bits, not values: −0 and +0 compare equal but print and divide differently.
  const double* held = values_.data() + static_cast<std::size_t>(slot) * valueCount_;
  return tableau.valueCount() == valueCount_ &&
         std::memcmp(held, tableau.row(0), valueCount_ * sizeof(double)) == 0 &&
         std::memcmp(bases_[slot].data(), tableau.basis.data(), sizeof(Basis)) == 0;
}

TableauSet::Added TableauSet::add(const Tableau& tableau) {
  if (!canHold(tableau)) return Added{addUnheld(), true};
  const std::uint64_t hash = tableauHash(tableau);
  const auto found = lastWithHash_.find(hash);
  const int newest = found == lastWithHash_.end() ? kNoSlot : found->second;
  for (int slot = newest; slot != kNoSlot; slot = nextWithHash_[slot]) {
    if (sameBits(slot, tableau)) return Added{idOfSlot_[slot], false};
  }
  if (valueCount_ == 0) {
    // Reserved once, so that holding never copies the held tableaux to a larger block.
    valueCount_ = tableau.valueCount();
    lastRow_ = tableau.lastRow;
    lastCol_ = tableau.lastCol;
    const std::size_t most = byteBudget_ / bytesEach(tableau);
    values_.reserve(most * valueCount_);
    bases_.reserve(most);
  }
  const int slot = static_cast<int>(idOfSlot_.size());
  values_.insert(values_.end(), tableau.row(0), tableau.row(0) + valueCount_);
  bases_.push_back(tableau.basis);
  idOfSlot_.push_back(size());
  slotOf_.push_back(slot);
  nextWithHash_.push_back(newest);
  lastWithHash_[hash] = slot;
  return Added{size() - 1, true};
}

void TableauSet::load(int id, Tableau& target) const {
  const int slot = slotOf_[id];
  target.assign(lastRow_, lastCol_, values_.data() + static_cast<std::size_t>(slot) * valueCount_,
                bases_[slot]);
}

}  // namespace shipopt
