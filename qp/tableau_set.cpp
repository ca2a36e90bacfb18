/*
 * Stores each distinct row and each distinct tableau once, in flat vectors searched through two
 * open-addressing hash tables. A tableau's rows go in first, through internRow or adoptRow, and
 * add then looks up the resulting row numbers together with the basis, returning an old id or a
 * new one. Slots count held tableaux only, while ids count the others too; slotOf_ and idOfSlot_
 * link the two. Callers need to ask canHold before they intern a tableau's rows, since views point
 * into vectors that must not reallocate.
 */
#include "qp/tableau_set.h"

#include <cstring>

namespace shipopt::detail {

namespace {

constexpr std::uint64_t kHashSeed = 0x9E3779B97F4A7C15ull;
constexpr std::uint64_t kHashMultiplier = 0xFF51AFD7ED558CCDull;
constexpr int kNotFound = -1;
constexpr std::size_t kFirstTableSlots = 64;  // a power of two
// A table grows when it would be more than half full, so it has at most four slots for each
// entry: the budget counts that many for every row and tableau held.
constexpr std::size_t kSlotsPerEntry = 4;

inline std::uint64_t mix(std::uint64_t hash, std::uint64_t word) {
  hash ^= word;
  hash *= kHashMultiplier;
  // The low bits of a product depend only on the low bits of its factors, and the table index is
  // taken from the low bits, so higher bits are folded down here.
  return hash ^ (hash >> 29);
}

// Four interleaved chains, as a row hash sits on the path of every child kept and each
// chain waits for its multiplications.
template <class WordAt>
std::uint64_t hashWords(std::size_t count, WordAt wordAt) {
  std::uint64_t a = kHashSeed;
  std::uint64_t b = ~kHashSeed;
  std::uint64_t c = kHashSeed ^ kHashMultiplier;
  std::uint64_t d = ~c;
  std::size_t j = 0;
  // Written as j + 3 < count because count − 3 would wrap round for fewer than four words. With 10
  // words this loop takes 0 to 7, and words 8 and 9 go to chain a below.
  for (; j + 3 < count; j += 4) {
    a = mix(a, wordAt(j));
    b = mix(b, wordAt(j + 1));
    c = mix(c, wordAt(j + 2));
    d = mix(d, wordAt(j + 3));
  }
  for (; j < count; ++j) a = mix(a, wordAt(j));
  return mix(mix(a, b), mix(c, d));
}

std::uint64_t rowHash(const double* values, std::size_t count) {
  static_assert(sizeof(double) == sizeof(std::uint64_t), "doubles hashed as 64-bit words");
  return hashWords(count, [values](std::size_t k) {
    std::uint64_t bits;
    // memcpy gives the exact bits, so −0 and +0 hash differently, in step with the memcmp test in
    // internRow.
    std::memcpy(&bits, values + k, sizeof bits);
    return bits;
  });
}

}  // namespace

void TableauSet::HashTable::clear() {
  if (++stamp_ == 0) {
    // After 2^32 − 1 clears the stamps come round again: forget them for real.
    for (Slot& slot : slots_) slot.stamp = 0;
    // Stamp 0 marks a slot never filled, so the live stamp must skip it.
    stamp_ = 1;
  }
}

template <class Same>
int TableauSet::HashTable::find(std::uint64_t hash, Same same, std::size_t& where) const {
  if (slots_.empty()) {
    where = 0;
    return kNotFound;
  }
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = static_cast<std::size_t>(hash) & mask;
  // A slot with an old stamp counts as empty and ends the probe. insert keeps at least half the
  // slots free, so the loop always meets one.
  while (slots_[at].stamp == stamp_) {
    if (same(slots_[at].index)) return slots_[at].index;
    // The size is a power of two, so the mask wraps the probe: with 64 slots, 63 is followed by 0.
    at = (at + 1) & mask;
  }
  where = at;
  return kNotFound;
}

void TableauSet::HashTable::insert(std::size_t where, int index, std::size_t count,
                                   const std::vector<std::uint64_t>& hashes) {
  // count: entries held, this one included; hashes: by index, this one's included.
  if (2 * count > slots_.size()) {
    // grow places the new entry too, as its hash is already in the list; where belongs to the old
    // layout and is dropped. With 64 slots the 32nd entry still fits (64 > 64 is false), and the
    // 33rd doubles the table to 128.
    grow(hashes, count);
    return;
  }
  slots_[where] = Slot{stamp_, index};
}

void TableauSet::HashTable::grow(const std::vector<std::uint64_t>& hashes, std::size_t count) {
  std::size_t size = slots_.empty() ? kFirstTableSlots : slots_.size();
  while (2 * count > size) size *= 2;
  slots_.assign(size, Slot{0, 0});
  stamp_ = 1;
  const std::size_t mask = size - 1;
  for (std::size_t index = 0; index < count; ++index) {
    // Entries are known to be distinct, so finding a free slot is enough and no comparison is
    // needed.
    std::size_t at = static_cast<std::size_t>(hashes[index]) & mask;
    while (slots_[at].stamp == stamp_) at = (at + 1) & mask;
    slots_[at] = Slot{stamp_, static_cast<std::int32_t>(index)};
  }
}

TableauSet::TableauSet(std::size_t byteBudget, int lastRow, int lastCol)
    : byteBudget_(byteBudget),
      lastRow_(lastRow),
      lastCol_(lastCol),
      rowWidth_(static_cast<std::size_t>(lastCol) + 1),
      rowsEach_(static_cast<std::size_t>(lastRow) + 1) {
  // Reserved once, so that holding never moves the held rows (views point into them); only
  // the pages written are ever touched.
  const std::size_t mostRows = byteBudget_ / rowCost();
  // Rows and tableaux are each reserved as if they alone used the whole budget, so neither can
  // outgrow its reservation while the budget is kept.
  const std::size_t mostTableaux = byteBudget_ / tableauCost();
  rows_.reserve(mostRows * rowWidth_);
  rowHashes_.reserve(mostRows);
  tableauRows_.reserve(mostTableaux * rowsEach_);
  bases_.reserve(mostTableaux * rowsEach_);
  tableauHashes_.reserve(mostTableaux);
  idOfSlot_.reserve(mostTableaux);
}

void TableauSet::clear() {
  rows_.clear();
  rowHashes_.clear();
  rowTable_.clear();
  // This map pairs row numbers of the previous set with numbers of this one, and both lose their
  // meaning here.
  adopted_.clear();
  tableauRows_.clear();
  bases_.clear();
  tableauHashes_.clear();
  tableauTable_.clear();
  slotOf_.clear();
  idOfSlot_.clear();
}

std::size_t TableauSet::rowCost() const {
  // For example, a row of 11 values costs 88 bytes, plus 8 for its hash and 4 × 8 for table slots:
  // 128 in all.
  return rowBytes() + sizeof(std::uint64_t) + kSlotsPerEntry * sizeof(Slot);
}

std::size_t TableauSet::tableauCost() const {
  return tableauBytes() + sizeof(std::uint64_t) + kSlotsPerEntry * sizeof(Slot) + sizeof(int);
}

std::size_t TableauSet::bytesUsed() const {
  return rowHashes_.size() * rowCost() + idOfSlot_.size() * tableauCost();
}

bool TableauSet::canHold() const {
  // The worst case: a tableau all of whose rows are new.
  return bytesUsed() + rowsEach_ * rowCost() + tableauCost() <= byteBudget_;
}

int TableauSet::internRow(const double* values) {
  const std::uint64_t hash = rowHash(values, rowWidth_);
  std::size_t where = 0;
  const int found = rowTable_.find(
      hash,
      [&](int index) {
        // Bits, not values: −0 and +0 compare equal but print and divide differently.
        return rowHashes_[index] == hash &&
               std::memcmp(rows_.data() + static_cast<std::size_t>(index) * rowWidth_, values,
                           rowBytes()) == 0;
      },
      where);
  if (found != kNotFound) return found;
  const int index = static_cast<int>(rowHashes_.size());
  // The row's number is its position here, so rows_ and rowHashes_ must grow together and before
  // insert, which may rebuild the table from the hashes.
  rows_.insert(rows_.end(), values, values + rowWidth_);
  rowHashes_.push_back(hash);
  rowTable_.insert(where, index, rowHashes_.size(), rowHashes_);
  return index;
}

int TableauSet::adoptRow(const TableauSet& previous, int rowId) {
  // The map is keyed by rowId alone, so the same previous set, with rows of the same width, must
  // be passed until the next clear.
  if (adopted_.size() <= static_cast<std::size_t>(rowId)) {
    adopted_.resize(previous.rowHashes_.size(), kNotFound);
  }
  int& mine = adopted_[rowId];
  if (mine == kNotFound) {
    mine = internRow(previous.rows_.data() + static_cast<std::size_t>(rowId) * rowWidth_);
  }
  return mine;
}

TableauSet::Added TableauSet::add(const int* rowIds, const Basis& basis) {
  static_assert(kTableauCapacity <= 256, "a basis entry is held in one byte");
  std::array<std::uint8_t, kTableauCapacity> entries;
  for (std::size_t r = 0; r < rowsEach_; ++r) entries[r] = static_cast<std::uint8_t>(basis[r]);
  const std::uint64_t hash = hashWords(rowsEach_, [&](std::size_t r) {
    // Row number in the low half, basis entry in the high half: row number 7 with basis 3 becomes
    // 3 · 2^32 + 7.
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(rowIds[r])) |
           (static_cast<std::uint64_t>(static_cast<std::uint32_t>(basis[r])) << 32);
  });
  std::size_t where = 0;
  const int found = tableauTable_.find(
      hash,
      [&](int slot) {
        return tableauHashes_[slot] == hash &&
               std::memcmp(tableauRows_.data() + static_cast<std::size_t>(slot) * rowsEach_,
                           rowIds, rowsEach_ * sizeof(int)) == 0 &&
               std::memcmp(bases_.data() + static_cast<std::size_t>(slot) * rowsEach_,
                           entries.data(), rowsEach_) == 0;
      },
      where);
  if (found != kNotFound) return Added{idOfSlot_[found], false};
  const int slot = static_cast<int>(idOfSlot_.size());
  tableauRows_.insert(tableauRows_.end(), rowIds, rowIds + rowsEach_);
  bases_.insert(bases_.end(), entries.begin(), entries.begin() + rowsEach_);
  tableauHashes_.push_back(hash);
  // size() does not count this tableau yet, so it is the id that the push to slotOf_ is about to
  // create; the two pushes cannot be swapped.
  idOfSlot_.push_back(size());
  slotOf_.push_back(slot);
  tableauTable_.insert(where, slot, idOfSlot_.size(), tableauHashes_);
  return Added{size() - 1, true};
}

int TableauSet::addUnheld() {
  // Only slotOf_ grows, so the id sequence runs on while bytesUsed, which counts slots, stays the
  // same.
  slotOf_.push_back(kNotHeld);
  return size() - 1;
}

TableauView TableauSet::view(int id) const {
  const int slot = slotOf_[id];
  const int* ids = rowIdsOf(id);
  TableauView result;
  result.lastRow = lastRow_;
  result.lastCol = lastCol_;
  for (std::size_t r = 0; r < rowsEach_; ++r) {
    result.rows[r] = rows_.data() + static_cast<std::size_t>(ids[r]) * rowWidth_;
  }
  const std::uint8_t* entries = bases_.data() + static_cast<std::size_t>(slot) * rowsEach_;
  // Entries past lastRow keep the zeros that TableauView starts with.
  for (std::size_t r = 0; r < rowsEach_; ++r) result.basis[r] = entries[r];
  return result;
}

}  // namespace shipopt::detail
