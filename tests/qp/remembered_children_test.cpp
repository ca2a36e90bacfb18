#include "qp/remembered_children.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace shipopt::detail {

namespace {

ChildOutcome child(ChildKind kind, int id = 0) {
  return ChildOutcome{-1.0, static_cast<std::int32_t>(id), 1, 1, kind};
}

// The children of one tableau, made now.
ChildList expand(RememberedChildren& memory, int id, const std::vector<ChildOutcome>& children) {
  memory.open();
  for (const ChildOutcome& c : children) memory.add(c);
  return memory.close(id);
}

std::vector<int> keptOf(const ChildList& list) {
  return std::vector<int>(list.kept, list.kept + list.keptCount);
}

// A cap of three children, tableaux of two: the cap is tested before a tableau is expanded,
// so tableaux 0 and 1 (none, then two children before them) are remembered and the later
// ones are not, whose children are held only until the next tableau is expanded.
TEST(RememberedChildren, PastItsCapEachTableauIsHeldOnlyUntilTheNext) {
  RememberedChildren memory(3);
  memory.startGeneration(200);
  const ChildList first =
      expand(memory, 0, {child(ChildKind::kKept, 7), child(ChildKind::kDropped)});
  EXPECT_EQ(2, first.size);
  EXPECT_EQ(std::vector<int>{7}, keptOf(first));
  EXPECT_EQ(kNoFeasibleChild, first.lastFeasible);
  expand(memory, 1, {child(ChildKind::kFeasible), child(ChildKind::kKept, 8)});
  const ChildList third =
      expand(memory, 2, {child(ChildKind::kKept, 9), child(ChildKind::kComplementary)});
  EXPECT_TRUE(memory.remembers(0));
  EXPECT_TRUE(memory.remembers(1));
  EXPECT_FALSE(memory.remembers(2));
  // The list of a tableau past the cap is its own children's.
  EXPECT_EQ(2, third.size);
  EXPECT_EQ(std::vector<int>{9}, keptOf(third));
  EXPECT_EQ(1, third.lastFeasible);
  EXPECT_TRUE(third.complementary);

  // However many tableaux come past the cap, what is held stays at the four children
  // remembered with their two kept numbers, and the last tableau's two children, both kept;
  // the remembered ones replay as they were made.
  for (int id = 3; id < 200; ++id) {
    const ChildList list =
        expand(memory, id, {child(ChildKind::kKept, id), child(ChildKind::kKept, id + 1)});
    EXPECT_EQ((std::vector<int>{id, id + 1}), keptOf(list));
  }
  EXPECT_EQ(10u, memory.entriesHeld());
  const ChildList replayed = memory.childrenOf(1);
  EXPECT_EQ(std::vector<int>{8}, keptOf(replayed));
  EXPECT_EQ(0, replayed.lastFeasible);
  EXPECT_FALSE(replayed.complementary);

  // A new generation remembers again from none: its one child and number join the last
  // two past the cap, which are held until another tableau comes past it.
  memory.startGeneration(1);
  expand(memory, 0, {child(ChildKind::kKept, 3)});
  EXPECT_TRUE(memory.remembers(0));
  EXPECT_EQ(6u, memory.entriesHeld());
}

// With no cap left, nothing is remembered and every repetition is expanded again.
TEST(RememberedChildren, ACapOfNoneRemembersNothing) {
  RememberedChildren memory(0);
  memory.startGeneration(3);
  for (int id = 0; id < 3; ++id) {
    expand(memory, id, {child(ChildKind::kKept, id)});
    EXPECT_FALSE(memory.remembers(id));
  }
  EXPECT_EQ(2u, memory.entriesHeld());
}

}  // namespace

}  // namespace shipopt::detail
