#ifndef SHIPOPT_QP_REMEMBERED_CHILDREN_H_
#define SHIPOPT_QP_REMEMBERED_CHILDREN_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "qp/constants.h"

namespace shipopt::detail {

// Children of one tableau: every tied row of every tied column.
constexpr std::size_t kMostChildren =
    static_cast<std::size_t>(kTableauCapacity) * static_cast<std::size_t>(kTableauCapacity);
constexpr int kNoFeasibleChild = -1;

// What one child of a distinct tableau came to, kept so that each repetition of the tableau
// in the generation replays it without pivoting again.
enum class ChildKind : std::uint8_t { kDropped, kKept, kFeasible, kComplementary };
struct ChildOutcome {
  double value;     // its Phase-I value
  std::int32_t id;  // kKept: its number in the next generation
  std::int16_t col;
  std::int16_t row;
  ChildKind kind;
};

// The children of one tableau, in the order they were made, and what they add up to, so that
// a repetition replays them at once when none of them can end the search or pass the matrix
// limit.
struct ChildList {
  const ChildOutcome* first;  // first[0..size)
  const int* kept;            // numbers of the kept children, kept[0..keptCount)
  int size;
  int keptCount;
  int lastFeasible;  // index among the children, or kNoFeasibleChild
  bool complementary;
};

// The children of a generation's distinct tableaux, remembered by the tableau's number for as
// long as fewer than a cap of them are remembered (the cap is tested before a tableau is
// expanded, so the lists may pass it by one tableau's children). A tableau expanded past the
// cap keeps its children only until the next is expanded, and each of its repetitions is
// expanded again: the cap changes the search's speed, never its result.
class RememberedChildren {
 public:
  explicit RememberedChildren(std::size_t cap);
  RememberedChildren(const RememberedChildren&) = delete;
  RememberedChildren& operator=(const RememberedChildren&) = delete;

  // Forgets every child, for a generation of `tableaux` distinct tableaux.
  void startGeneration(int tableaux);
  bool remembers(int id) const { return expansions_[id].first != kNotExpanded; }
  // Precondition: remembers(id). Valid until the next open.
  ChildList childrenOf(int id) const;

  // The children of one tableau, made between open and close: added one by one, in order.
  void open();
  void add(const ChildOutcome& outcome) { open_->push_back(outcome); }
  // The list of tableau `id`'s children, valid until the next open; remembered under the cap.
  ChildList close(int id);

  // What is held in memory, remembered or not: children and the numbers of the kept ones.
  // Twice the cap and four tableaux' children at most, however many tableaux are expanded.
  std::size_t entriesHeld() const {
    return remembered_.size() + keptIds_.size() + once_.size() + onceKept_.size();
  }

 private:
  static constexpr int kNotExpanded = -1;
  // Where a tableau's children stand in the lists.
  struct Expansion {
    int first = kNotExpanded;  // index of its first child in remembered_
    int size = 0;
    int keptFirst = 0;  // its kept children's numbers: keptFirst.. in keptIds_
    int keptCount = 0;
    int lastFeasible = kNoFeasibleChild;  // index among its children
    bool complementary = false;
  };

  static Expansion summarise(const ChildOutcome* first, int size, std::vector<int>& keptIds);
  static ChildList listOf(const Expansion& expansion, const std::vector<ChildOutcome>& outcomes,
                          const std::vector<int>& keptIds);

  std::size_t cap_;
  std::vector<ChildOutcome> remembered_;
  std::vector<Expansion> expansions_;  // by number; first is kNotExpanded until remembered
  std::vector<int> keptIds_;           // numbers of the kept children, by Expansion::keptFirst
  std::vector<ChildOutcome> once_;     // children of a tableau expanded past the cap
  std::vector<int> onceKept_;          // numbers of its kept children
  // The list being made between open and close, and where its children start.
  bool remembering_ = true;
  std::vector<ChildOutcome>* open_ = nullptr;  // not owning: remembered_ or once_
  std::size_t start_ = 0;
};

}  // namespace shipopt::detail

#endif  // SHIPOPT_QP_REMEMBERED_CHILDREN_H_
