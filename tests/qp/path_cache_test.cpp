#include "qp/path_cache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "test_support.h"

namespace shipopt::detail {

namespace {

// Whether two tableaux hold the same bits, so that a −0 in place of a +0 is caught too.
bool sameBits(const Tableau& a, const Tableau& b) {
  if (a.lastRow != b.lastRow || a.lastCol != b.lastCol || a.basis != b.basis) return false;
  const std::size_t width = static_cast<std::size_t>(a.lastCol) + 1;
  for (int r = 0; r <= a.lastRow; ++r) {
    if (std::memcmp(a.row(r), b.row(r), width * sizeof(double)) != 0) return false;
  }
  return true;
}

// The next pivot of a walk: one of the entries of rows 1..2, columns 1..3 of `from` at
// least 0.5 in magnitude (a basic entry is 1, so there is one), picked by a fixed sequence.
ChildRecord nextPivot(const Tableau& from, int parent, unsigned& state) {
  ChildRecord pivots[6];
  unsigned count = 0;
  for (std::int16_t col = 1; col <= 3; ++col) {
    for (std::int16_t row = 1; row <= 2; ++row) {
      if (std::fabs(from.row(row)[col]) >= 0.5) pivots[count++] = ChildRecord{parent, col, row};
    }
  }
  state = state * 1103515245u + 12345u;
  return pivots[(state >> 16) % count];
}

// Two walks a thousand generations deep from one root, tableau 0 and tableau 1 of each
// generation, each pivoting at random (a negative right-hand side is turned round on the
// way). Asked for one after the other at each depth, the cache rebuilds the second through
// every depth it holds the first at, and each is the tableau pivoted along its walk
// directly. Held at the end are the 33 newest depths, 968..1000, and the multiples of 32
// below them, 0..960: 64 of the 1001, where a cache that never let a depth go would hold
// them all.
TEST(PathCache, DeepWalksAreRebuiltExactlyAndHeldAtSomeDepthsOnly) {
  const Tableau root =
      tableauFrom({{0, 0, 0, 0, 0}, {3, 2, 5, 1, 1}, {-4, 1, -1, 3, 1}, {-1, -3, -4, -2, -2}});
  constexpr int kDepth = 1000;
  std::vector<std::vector<ChildRecord>> generations = {{ChildRecord{kNoParent, 0, 0}}};
  PathCache cache(generations, root);
  Tableau direct[2];
  unsigned states[2] = {1, 2};
  for (Tableau& t : direct) {
    t.copyFrom(root);
    t.negateNegativeRows();
  }
  Tableau next;
  for (int depth = 1; depth <= kDepth; ++depth) {
    const int parentOfSecond = depth == 1 ? 0 : 1;  // the root is generation 0's only tableau
    const ChildRecord records[2] = {nextPivot(direct[0], 0, states[0]),
                                    nextPivot(direct[1], parentOfSecond, states[1])};
    generations.push_back({records[0], records[1]});
    cache.advanceTo(depth);
    for (int id = 0; id < 2; ++id) {
      next.pivotFrom(direct[id], records[id].col, records[id].row);
      next.negateNegativeRows();
      direct[id].copyFrom(next);
      ASSERT_TRUE(sameBits(direct[id], cache.tableauOf(depth, id)))
          << "tableau " << id << " of depth " << depth;
    }
  }
  EXPECT_EQ(64, cache.depthsHeld());
}

}  // namespace

}  // namespace shipopt::detail
