/*
 * Exercises a singly linked queue of tableaux through its public head and tail as well as its
 * methods. Each tableau carries a mark in its first entry, and marks() walks the next pointers
 * from the head to list these, so order and copying are checked together. The tail is compared
 * separately, since the walk never reads it.
 */
#include "qp/tableau_queue.h"

#include <gtest/gtest.h>

#include <vector>

#include "test_support.h"

namespace shipopt::detail {

namespace {

// Rows 1 and 2 are the same for every mark, so only entry [0][0] tells two tableaux apart.
Tableau marked(double mark) { return tableauFrom({{mark, 0}, {1, 1}, {-1, -1}}); }

std::vector<double> marks(const TableauQueue& queue) {
  std::vector<double> result;
  for (const TableauNode* node = queue.head.get(); node != nullptr; node = node->next.get()) {
    result.push_back(node->tableau.row(0)[0]);
  }
  return result;
}

TEST(TableauQueue, AppendKeepsOrderAndIndependentCopies) {
  TableauQueue queue;
  Tableau tableau = marked(1);
  queue.append(tableau);
  EXPECT_EQ(queue.head.get(), queue.tail);
  queue.append(tableau);
  // Changed between the second and third append: the nodes already queued must still read 1, and
  // the new one 2.
  tableau.row(0)[0] = 2;
  queue.append(tableau);
  EXPECT_EQ((std::vector<double>{1, 1, 2}), marks(queue));
  queue.front().row(0)[0] = 7;
  EXPECT_EQ((std::vector<double>{7, 1, 2}), marks(queue));
  EXPECT_EQ(2, tableau.row(0)[0]);
  EXPECT_EQ(nullptr, queue.tail->next.get());
}

TEST(TableauQueue, RemoveFirstAndClearEmptyTheQueue) {
  TableauQueue queue;
  queue.clear();
  EXPECT_TRUE(queue.empty());
  queue.append(marked(1));
  queue.removeFirst();
  EXPECT_TRUE(queue.empty());
  // The tail is a plain pointer, so nothing resets it when the node it points to goes.
  EXPECT_EQ(nullptr, queue.tail);
  queue.append(marked(1));
  queue.append(marked(2));
  queue.removeFirst();
  EXPECT_EQ((std::vector<double>{2}), marks(queue));
  EXPECT_EQ(queue.head.get(), queue.tail);
  queue.clear();
  EXPECT_TRUE(queue.empty());
  EXPECT_EQ(nullptr, queue.tail);
  queue.append(marked(3));
  EXPECT_EQ((std::vector<double>{3}), marks(queue));
}

TEST(TableauQueue, AssignCopiesInOrderAndLeavesTheSource) {
  TableauQueue source;
  source.append(marked(1));
  source.append(marked(2));
  TableauQueue target;
  // The target starts filled, so an assign that merely appended would give 9, 1, 2.
  target.append(marked(9));
  target.assign(source);
  EXPECT_EQ((std::vector<double>{1, 2}), marks(target));
  EXPECT_EQ((std::vector<double>{1, 2}), marks(source));
  target.front().row(0)[0] = 5;
  EXPECT_EQ(1, source.front().row(0)[0]);

  TableauQueue empty;
  target.assign(empty);
  EXPECT_TRUE(target.empty());
  EXPECT_EQ(nullptr, target.tail);
}

TEST(TableauQueue, LongQueueIsFreedWithoutDeepRecursion) {
  TableauQueue queue;
  const Tableau small = marked(0);
  // Nodes own their successors; freeing the head alone would nest one destructor call per node,
  // 200000 deep.
  for (int i = 0; i < 200000; ++i) queue.append(small);
  queue.clear();
  EXPECT_TRUE(queue.empty());
}

}  // namespace

}  // namespace shipopt::detail
