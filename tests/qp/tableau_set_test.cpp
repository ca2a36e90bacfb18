#include "qp/tableau_set.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "test_support.h"

namespace shipopt::detail {

namespace {

// Two rows of three values, with the basis as the search would carry it.
struct Small {
  std::vector<double> first;
  std::vector<double> second;
  int basisOfRowOne;
};

TableauSet::Added addSmall(TableauSet& set, const Small& tableau) {
  std::array<int, kTableauCapacity> basis{};
  basis[1] = tableau.basisOfRowOne;
  const int rows[] = {set.internRow(tableau.first.data()), set.internRow(tableau.second.data())};
  return set.add(rows, basis);
}

TEST(TableauSet, TableauxOfTheSameBitsShareANumber) {
  TableauSet set(1 << 20, 1, 2);
  const Small a{{1, 2, 3}, {4, 5, 0.0}, 1};
  EXPECT_EQ(0, addSmall(set, a).id);
  const struct {
    const char* name;
    Small tableau;
    int id;
    bool isNew;
  } cases[] = {
      {"the same bits again", a, 0, false},
      {"−0 where the first has +0 is another tableau", {{1, 2, 3}, {4, 5, -0.0}, 1}, 1, true},
      {"the same values, another basis", {{1, 2, 3}, {4, 5, 0.0}, 2}, 2, true},
      {"the rows of the first, swapped", {{4, 5, 0.0}, {1, 2, 3}, 1}, 3, true},
      {"−0 again", {{1, 2, 3}, {4, 5, -0.0}, 1}, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TableauSet::Added added = addSmall(set, c.tableau);
    EXPECT_EQ(c.id, added.id);
    EXPECT_EQ(c.isNew, added.isNew);
  }
  // The held rows read back bit for bit, and a shared row is held once.
  const TableauView view = set.view(1);
  EXPECT_EQ(0, std::memcmp(view.row(1), cases[1].tableau.second.data(), 3 * sizeof(double)));
  EXPECT_EQ(set.view(0).row(0), view.row(0));
  EXPECT_EQ(1, view.basis[1]);
}

TEST(TableauSet, RowsAdoptedFromTheLastGenerationAreTheRowsOfTheirBits) {
  TableauSet previous(1 << 20, 1, 2);
  const Small a{{1, 2, 3}, {4, 5, 6}, 1};
  addSmall(previous, a);
  TableauSet next(1 << 20, 1, 2);
  const int own = next.internRow(a.second.data());
  const int* rows = previous.rowIdsOf(0);
  EXPECT_EQ(own, next.adoptRow(previous, rows[1]));
  const int adopted = next.adoptRow(previous, rows[0]);
  EXPECT_NE(own, adopted);
  EXPECT_EQ(adopted, next.internRow(a.first.data()));
  EXPECT_EQ(adopted, next.adoptRow(previous, rows[0]));
}

TEST(TableauSet, PastItsBudgetEveryTableauIsNewAndNotHeld) {
  // A set holds a tableau only while one whose rows are all new would still fit.
  TableauSet set(0, 1, 2);
  EXPECT_FALSE(set.canHold());
  EXPECT_EQ(0, set.addUnheld());
  EXPECT_EQ(1, set.addUnheld());
  EXPECT_FALSE(set.holds(1));

  TableauSet roomy(1 << 20, 1, 2);
  ASSERT_TRUE(roomy.canHold());
  addSmall(roomy, Small{{1, 2, 3}, {4, 5, 6}, 1});
  EXPECT_TRUE(roomy.holds(0));
  EXPECT_GT(roomy.bytesUsed(), 6 * sizeof(double));
  roomy.clear();
  EXPECT_EQ(0, roomy.size());
  EXPECT_EQ(0u, roomy.bytesUsed());
  // After a clear nothing is found: the same tableau is new again, number 0.
  const TableauSet::Added again = addSmall(roomy, Small{{1, 2, 3}, {4, 5, 6}, 1});
  EXPECT_EQ(0, again.id);
  EXPECT_TRUE(again.isNew);
}

TEST(TableauSet, ManyDistinctRowsAndTableauxAreAllFoundAgain) {
  // Enough entries to make the tables grow several times.
  TableauSet set(std::size_t{64} << 20, 1, 2);
  constexpr int kCount = 5000;
  for (int k = 0; k < kCount; ++k) {
    ASSERT_EQ(k, addSmall(set, Small{{1.0 * k, 0, 1}, {0, -1.0 * k, 1}, k % 7}).id);
  }
  for (int k = kCount - 1; k >= 0; --k) {
    const TableauSet::Added added = addSmall(set, Small{{1.0 * k, 0, 1}, {0, -1.0 * k, 1}, k % 7});
    ASSERT_EQ(k, added.id);
    ASSERT_FALSE(added.isNew);
  }
}

}  // namespace

}  // namespace shipopt::detail
