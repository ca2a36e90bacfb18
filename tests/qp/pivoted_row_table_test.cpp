#include "qp/pivoted_row_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "qp/tableau_set.h"
#include "test_support.h"

namespace shipopt::detail {

namespace {

using Rows = std::vector<std::vector<double>>;

// A pivot of one held parent, and the whole tableau pivoted and turned round as the search
// would expand it: every changed row the table gives must have these bits.
struct Pivot {
  int parent;
  int col;
  int row;
};

class Generation {
 public:
  Generation(int lastRow, int lastCol)
      : lastCol_(lastCol),
        parents_(std::size_t{64} << 20, lastRow, lastCol),
        children_(std::size_t{64} << 20, lastRow, lastCol) {}

  // Parents of the same rows are told apart by their basis, which no row depends on.
  void addParent(const Rows& rows) {
    std::vector<int> ids;
    for (const std::vector<double>& row : rows) ids.push_back(parents_.internRow(row.data()));
    const int n = static_cast<int>(wholes_.size());
    std::array<int, kTableauCapacity> basis{};
    basis[1] = n % kTableauCapacity;
    basis[2] = n / kTableauCapacity;
    ASSERT_TRUE(parents_.add(ids.data(), basis).isNew);
    wholes_.push_back(rows);
  }

  // Every changed row of each pivot, from the table, against the whole tableau pivoted.
  void expectChildRows(const std::vector<Pivot>& pivots, PivotedRowTable& table) {
    PivotedRowTable::Child child;
    for (const Pivot& p : pivots) {
      SCOPED_TRACE("parent " + std::to_string(p.parent) + ", pivot (" + std::to_string(p.col) +
                   ", " + std::to_string(p.row) + ")");
      Tableau whole = tableauFrom(wholes_[p.parent]);
      Tableau expected;
      expected.pivotFrom(whole, p.col, p.row);
      expected.negateNegativeRows();
      const TableauView parent = parents_.view(p.parent);
      const int* parentRowIds = parents_.rowIdsOf(p.parent);
      std::array<int, kTableauCapacity> changed{};
      const int count = changedRows(parent, p.col, p.row, changed);
      // Held, and as a parent that is not held, whose rows the table cannot name.
      for (const int* ids : {parentRowIds, static_cast<const int*>(nullptr)}) {
        SCOPED_TRACE(ids != nullptr ? "held" : "not held");
        child.reset();
        for (int k = 0; k < count; ++k) {
          const int i = changed[k];
          SCOPED_TRACE("row " + std::to_string(i));
          const int id = table.childRow(parent, ids, i, p.col, p.row, child, children_);
          ASSERT_EQ(0, std::memcmp(expected.row(i), children_.rowValues(id),
                                   (lastCol_ + 1) * sizeof(double)));
        }
      }
    }
  }

  // The next generation: both sets and the table forgotten.
  void clear(PivotedRowTable& table) {
    parents_.clear();
    children_.clear();
    table.clear();
    wholes_.clear();
  }

 private:
  int lastCol_;
  TableauSet parents_;
  TableauSet children_;
  std::vector<Rows> wholes_;
};

const std::size_t kCaps[] = {0, 1, 16, kMaxPivotedRows};

TEST(PivotedRowTable, TheSameRowsAboveAndBelowThePivotRowGiveTheirOwnRows) {
  // Rows S and P of the same bits in two parents; in the first S is above P, in the second
  // below it. Above, S is eliminated with P as it was (7 · 1 / 3 = 2.33333); below, with P
  // divided and rounded (7 · 0.33333 = 2.33331). The second parent's pivot row is the first's,
  // already known; the objective row T is below the pivot in both.
  const std::vector<double> zero = {0, 0, 0, 0};
  const std::vector<double> s = {5, 7, 1, 1};
  const std::vector<double> p = {1, 3, 1, 1};
  const std::vector<double> q = {2, 0, 1, 1};
  const std::vector<double> t = {-8, -10, -3, -3};
  for (std::size_t cap : kCaps) {
    SCOPED_TRACE("cap " + std::to_string(cap));
    PivotedRowTable table(cap);
    Generation generation(4, 3);
    generation.addParent({zero, s, p, q, t});
    generation.addParent({zero, p, q, s, t});
    generation.expectChildRows({{0, 1, 2}, {1, 1, 1}, {0, 1, 2}, {1, 1, 1}}, table);
  }
}

TEST(PivotedRowTable, RandomParentsSharingRowsGiveTheRowsOfTheirWholePivots) {
  // Parents made of a few rows at random places, with negative right-hand sides, zeros and
  // −0 in the pivot columns, pivoted on every column with a non-zero entry: thousands of
  // changed rows, most of them met before, some turned round, rows of the same bits in other
  // places. Each generation's parents give their rows other numbers than the last one's, which
  // a table not cleared would confuse.
  const int lastRow = 6;
  const int lastCol = 5;
  const double pool[] = {0, -0.0, 1, -1, 2, 3, 7, 0.5, -0.25, 1.0 / 3, 1e-6, 12345.678};
  std::mt19937 random(20240611u);
  const auto pick = [&](std::size_t count) { return static_cast<std::size_t>(random() % count); };
  for (std::size_t cap : kCaps) {
    SCOPED_TRACE("cap " + std::to_string(cap));
    PivotedRowTable table(cap);
    Generation generation(lastRow, lastCol);
    for (int g = 0; g < 3; ++g) {
      SCOPED_TRACE("generation " + std::to_string(g));
      Rows rowPool;
      for (int k = 0; k < 8; ++k) {
        std::vector<double> row(lastCol + 1);
        for (double& v : row) v = pool[pick(std::size(pool))];
        rowPool.push_back(row);
      }
      std::vector<Pivot> pivots;
      for (int t = 0; t < 200; ++t) {
        // Row 0 and the objective row too, which are never turned round.
        Rows rows(lastRow + 1);
        for (std::vector<double>& row : rows) row = rowPool[pick(rowPool.size())];
        generation.addParent(rows);
        for (int col = 1; col < lastCol; ++col) {
          for (int row = 1; row < lastRow; ++row) {
            if (rows[row][col] != 0) pivots.push_back({t, col, row});
          }
        }
      }
      generation.expectChildRows(pivots, table);
      generation.clear(table);
    }
  }
}

}  // namespace

}  // namespace shipopt::detail
