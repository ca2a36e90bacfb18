#include "qp/tableau.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "test_support.h"

namespace shipopt::detail {

namespace {

TEST(Round5, RoundsHalfUpToFiveDecimals) {
  struct Case {
    double x;
    double expected;
  };
  const Case cases[] = {{1.234564, 1.23456},  {1.234566, 1.23457}, {-1.234566, -1.23457},
                        {-0.000004, 0.0},     {-0.000006, -0.00001}, {0.000005, 0.00001},
                        {-0.000005, 0.0},     {2.0, 2.0},          {0.0, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(c.expected, round5(c.x));
  }
  // A magnitude below 0.000005 becomes a positive zero, whatever its sign.
  EXPECT_FALSE(std::signbit(round5(-0.000004)));
  EXPECT_FALSE(std::signbit(round5(-0.0)));
}

// An objective row in the last row, preceded by one constraint row that the entering rule
// never reads.
Tableau objectiveRow(const std::vector<double>& columns1To) {
  std::vector<double> row = {0};
  row.insert(row.end(), columns1To.begin(), columns1To.end());
  row.push_back(-1);  // artificial column, never a candidate
  std::vector<double> constraint(row.size(), 1.0);
  return tableauFrom({constraint, row});
}

TEST(Tableau, EnteringColumnsListEveryTieOfTheRoundedMinimum) {
  struct Case {
    std::string name;
    std::vector<double> entries;  // columns 1..
    std::vector<int> expectedColumns;
    int expectedResult;
  };
  const Case cases[] = {
      {"rounded tie", {0.5, -3, -1, -3.000004, 2}, {2, 4}, 1},
      {"positive minimum with tie", {2, 1, 1, 3}, {2, 3}, 1},
      {"column 1 alone, zero", {0, 1, 2}, {1}, 0},
      {"column 1 tied at zero", {0, 0, 2}, {1, 2}, 1},
      {"column 1 alone, negative", {-0.2, 0, 0.1}, {1}, 1},
      {"tiny negative counts as zero", {-0.000004, 1, 2}, {1}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tableau tableau = objectiveRow(c.entries);
    EXPECT_EQ(c.expectedResult, tableau.selectEnteringColumns(tableau.lastRow));
    ASSERT_EQ(static_cast<int>(c.expectedColumns.size()), tableau.numCandCols);
    for (int k = 1; k <= tableau.numCandCols; ++k) {
      EXPECT_EQ(c.expectedColumns[k - 1], tableau.candCols[k]);
    }
  }
}

TEST(Tableau, RatioTestListsTiedRowsOfEachCandidate) {
  // Candidate 1 (column 1): rows 1 and 4 tie at ratio 3; row 2's 0.000004 rounds to 0 and
  // row 3 is negative, so neither is eligible. Candidate 2 (column 2) has no positive entry.
  // Candidate 3 (column 3): ratios 1, 1.000004 and 1.000001 all round to 1.
  // Candidate 4 (column 4): a right-hand side of 0 gives ratio 0 and beats row 1's 6.
  Tableau tableau = tableauFrom({
      {0, 0, 0, 0, 0, 0},
      {6, 2, -1, 6, 1, 1},
      {1, 0.000004, 0, 1 / 1.000004, 0, 1},
      {5, -1, -2, -1, 0, 1},
      {12, 4, 0, 12 / 1.000001, 0, 1},
      {0, 0, 0, 0, 1, 1},
      {-24, -1, -1, -1, -1, -5},
  });
  tableau.numCandCols = 4;
  for (int k = 1; k <= 4; ++k) tableau.candCols[k] = k;
  tableau.colHasRow[2] = 1;  // stale from an earlier run: must be rewritten
  EXPECT_EQ(1, tableau.selectPivotRows());
  const std::vector<std::vector<int>> expected = {{1, 4}, {}, {1, 2, 4}, {5}};
  for (int k = 1; k <= 4; ++k) {
    SCOPED_TRACE("candidate " + std::to_string(k));
    const std::vector<int>& rows = expected[k - 1];
    EXPECT_EQ(rows.empty() ? 0 : 1, tableau.colHasRow[k]);
    if (rows.empty()) continue;
    ASSERT_EQ(static_cast<int>(rows.size()), tableau.numCandRows[k]);
    for (int t = 1; t <= tableau.numCandRows[k]; ++t) EXPECT_EQ(rows[t - 1], tableau.candRows[k][t]);
  }
}

TEST(Tableau, RatioTestWithoutAnyPositiveEntryFindsNoRow) {
  Tableau tableau = tableauFrom({{0, 0, 0}, {1, -1, 1}, {2, 0.000004, 1}, {-3, 1, -2}});
  tableau.numCandCols = 1;
  tableau.candCols[1] = 1;
  EXPECT_EQ(0, tableau.selectPivotRows());
  EXPECT_EQ(0, tableau.colHasRow[1]);
}

TEST(Tableau, RatioAboveTheStartingMinimumNeverStartsAList) {
  Tableau tableau = tableauFrom({{0, 0, 0}, {200000, 1, 1}, {-1, 1, -1}});
  tableau.numCandCols = 1;
  tableau.candCols[1] = 1;
  EXPECT_EQ(0, tableau.selectPivotRows());
  EXPECT_EQ(0, tableau.colHasRow[1]);
}

// Row 1 lies above the pivot row and sees it undivided; row 4 lies below and sees it
// divided and rounded. Row 3 has 0 in the pivot column and stays as it is.
Tableau pivotExample() {
  return tableauFrom({
      {0, 0, 0, 0},
      {5, 1, 1, 1},
      {6, 2, 4, 1},
      {7, 0, 3.1234567, 1},
      {5, 1, 1, 1},
      {-18, -3, -8, -3},
  });
}

TEST(Tableau, PivotUsesThePivotRowAsItStandsForEachRow) {
  Tableau tableau = pivotExample();
  tableau.pivot(1, 2);
  const std::vector<std::vector<double>> expected = {
      {0, 0, 0, 0}, {2, 0, -1, 1}, {3, 1, 2, 1}, {7, 0, 3.1234567, 1}, {2, 0, -1, 1},
      {-9, 0, -2, -3}};
  EXPECT_EQ(expected, rowsOf(tableau));
  EXPECT_EQ(1, tableau.basis[2]);
  EXPECT_EQ(1, tableau.basis[1]);
}

TEST(Tableau, PivotFromAndPivotedRightHandSidesAgreeWithPivot) {
  // The search pivots out of place, and tests children on their right-hand sides alone;
  // both must give exactly what copying and pivoting in place gives.
  const Tableau parent = pivotExample();
  for (int row : {1, 2, 4}) {
    SCOPED_TRACE("pivot row " + std::to_string(row));
    Tableau inPlace;
    inPlace.copyFrom(parent);
    inPlace.pivot(1, row);
    Tableau outOfPlace;
    outOfPlace.pivotFrom(parent, 1, row);
    EXPECT_EQ(rowsOf(inPlace), rowsOf(outOfPlace));
    EXPECT_EQ(inPlace.basis, outOfPlace.basis);
    for (int r = 1; r <= parent.lastRow; ++r) {
      EXPECT_EQ(inPlace.row(r)[0], parent.pivotedRightHandSide(r, 1, row)) << "row " << r;
    }
  }
}

TEST(Tableau, RowsBelowThePivotSeeItsRoundedValues) {
  // Pivot element 3: the pivot row becomes (0.33333, 1, 0.33333). Above it, 2 − 2·1/3 rounds
  // to 1.33333; below it, 2 − 2·0.33333 is 1.33334.
  Tableau tableau = tableauFrom({
      {0, 0, 0, 0},
      {2, 2, 0, 1},
      {1, 3, 1, 1},
      {2, 2, 0, 1},
      {-5, -7, -1, -3},
  });
  tableau.pivot(1, 2);
  EXPECT_EQ(0.33333, tableau.row(2)[0]);
  EXPECT_EQ(1.0, tableau.row(2)[1]);
  EXPECT_EQ(1.33333, tableau.row(1)[0]);
  EXPECT_EQ(1.33334, tableau.row(3)[0]);
  EXPECT_EQ(0.0, tableau.row(1)[1]);
  EXPECT_EQ(0.0, tableau.row(3)[1]);
  EXPECT_EQ(1.0, tableau.row(1)[3]);
}

// Pivot on column 1, row 2 (entry 2). Row 3 has −0 in the pivot column and keeps its bits:
// the −0 entries and the unrounded 3.1234567. Row 5 has 0 there but a negative right-hand
// side, so it is turned round: (2, −0, −1, −1, −1). Row 4 holds entries too large for the
// fast floor: 10¹² − 2 · 3 = 999999999994 exactly, and round5(23983018114.496967) =
// floor(2398301811449697) / 10⁵ = 23983018114.49697 (Python's math.floor; the fast floor
// would give ...96, as 2398301811449697 + 1.5 · 2⁵² is not a double). Worked by hand
// (column 4, the artificial one, is carried over unchanged):
//   new row 2 = round5(row 2 / 2)                = (3, 1, 2, 0, 1)   (−0 / 2 rounds to +0)
//   row 1     = round5(row 1 − 1 · row 2 / 2)    = (2, 0, −1, 0.12346, 1)
//   row 4     = round5(row 4 − 2 · new row 2)    = (999999999994, 0, −3, 23983018114.49697, 1)
//   row 6     = round5(row 6 + 3 · new row 2)    = (−9, 0, −2, −3, −5)
TEST(Tableau, PivotedRowsAreExactlyTheRowsThePivotChanges) {
  const Tableau parent = tableauFrom({
      {0, 0, 0, 0, 0},
      {5, 1, 1, 0.1234567, 1},
      {6, 2, 4, -0.0, 1},
      {7, -0.0, 3.1234567, -0.0, 1},
      {1e12, 2, 1, 23983018114.496967, 1},
      {-2, 0, 1, 1, 1},
      {-18, -3, -8, -3, -5},
  });
  const std::vector<int> changedRows = {1, 2, 4, 5, 6};
  const std::vector<std::vector<double>> expected = {
      {2, 0, -1, 0.12346, 1}, {3, 1, 2, 0, 1}, {999999999994, 0, -3, 23983018114.49697, 1},
      {2, -0.0, -1, -1, -1},  {-9, 0, -2, -3, -5}};
  Tableau whole;
  whole.copyFrom(parent);
  whole.pivot(1, 2);
  whole.negateNegativeRows();

  std::vector<double> values(7 * 5);
  std::array<int, kTableauCapacity> rows{};
  const int count = pivotedRows(parent.view(), 1, 2, values.data(), rows);
  ASSERT_EQ(static_cast<int>(changedRows.size()), count);
  for (int k = 0; k < count; ++k) {
    const int r = rows[k];
    SCOPED_TRACE("row " + std::to_string(r));
    EXPECT_EQ(changedRows[k], r);
    const double* pivoted = values.data() + 5 * k;
    EXPECT_EQ(expected[k], std::vector<double>(pivoted, pivoted + 5));
    // Bits, so that −0 and +0 are told apart.
    EXPECT_EQ(0, std::memcmp(whole.row(r), pivoted, 5 * sizeof(double)));
  }
  for (int r : {0, 3}) {
    SCOPED_TRACE("unchanged row " + std::to_string(r));
    EXPECT_EQ(0, std::memcmp(whole.row(r), parent.row(r), 5 * sizeof(double)));
  }
}

TEST(Tableau, RoundingKeepsInfinitiesAndNotANumber) {
  // A row with an entry beyond the fast floor is rounded entry by entry: the other entries
  // come out as they would alone.
  Tableau tableau = tableauFrom({
      {0, 0, 0, 0, 0},
      {1, 1, 0.1234567, 1, 1},
      {2, 1, HUGE_VAL, std::nan(""), 1},
      {-3, -2, -1, -1, -2},
  });
  tableau.pivot(1, 1);
  EXPECT_EQ(1.0, tableau.row(2)[0]);
  EXPECT_EQ(0.0, tableau.row(2)[1]);
  EXPECT_EQ(HUGE_VAL, tableau.row(2)[2]);
  EXPECT_TRUE(std::isnan(tableau.row(2)[3]));
  EXPECT_EQ(0.12346, tableau.row(1)[2]);
  EXPECT_EQ(-1.0, tableau.row(3)[0]);
  EXPECT_EQ(-0.75308, tableau.row(3)[2]);
}

// Rows are rounded two entries at a time where the processor allows, and the odd one out
// alone: whatever column a value stands in, of an even or an odd row width, each pivoted entry
// is round5 of its own formula, and a value past the fast floor (7e11, 1e300) sends only its
// row entry by entry.
TEST(Tableau, EveryColumnRoundsAsItsEntryAlone) {
  const std::vector<double> values = {1.234565, -2.5e-6, 7e11, 0.000015, -0.000015,
                                      1e300,    2.0 / 3, -0.5};
  for (int lastCol : {5, 6, 7}) {
    const int free = lastCol - 2;  // columns 0 and 2..lastCol − 1 take the values
    for (std::size_t shift = 0; shift < values.size(); ++shift) {
      SCOPED_TRACE("lastCol " + std::to_string(lastCol) + ", shift " + std::to_string(shift));
      std::vector<double> pivotRow(lastCol + 1, 1.0);
      std::vector<double> other(lastCol + 1, 1.0);
      pivotRow[1] = 3;
      other[1] = 0.7;
      for (int k = 0; k < free; ++k) {
        const int c = k == 0 ? 0 : k + 1;
        pivotRow[c] = values[(shift + k) % values.size()];
        other[c] = values[(shift + 3 * k + 1) % values.size()];
      }
      std::vector<double> objective(lastCol + 1, -1.0);
      Tableau tableau = tableauFrom({std::vector<double>(lastCol + 1, 0.0), pivotRow, other,
                                     objective});
      tableau.pivot(1, 1);
      for (int c = 0; c < lastCol; ++c) {
        SCOPED_TRACE("column " + std::to_string(c));
        const double divided = round5(pivotRow[c] / 3);
        EXPECT_EQ(divided, tableau.row(1)[c]);
        EXPECT_EQ(round5(other[c] - 0.7 * divided), tableau.row(2)[c]);
      }
    }
  }
}

TEST(Tableau, CopyIsDeepAndKeepsTheDestinationsColHasRow) {
  Tableau source = tableauFrom({{0, 0, 0}, {1, 2, 1}, {-1, -2, -1}});
  source.numCandCols = 1;
  source.candCols[1] = 1;
  source.numCandRows[1] = 1;
  source.candRows[1][1] = 1;
  source.colHasRow[1] = 1;
  source.basis[1] = 2;
  Tableau copy;
  copy.copyFrom(source);
  EXPECT_EQ(0, copy.colHasRow[1]);
  EXPECT_EQ(2, copy.basis[1]);
  EXPECT_EQ(1, copy.candRows[1][1]);
  copy.row(1)[0] = 99;
  EXPECT_EQ(1, source.row(1)[0]);

  // Copying a tableau without rows gives one without rows that keeps the sizes and lists.
  source.freeRows();
  EXPECT_FALSE(source.hasRows());
  EXPECT_EQ(2, source.lastRow);
  EXPECT_EQ(2, source.lastCol);
  Tableau empty;
  empty.copyFrom(source);
  EXPECT_FALSE(empty.hasRows());
  EXPECT_EQ(2, empty.lastRow);
  EXPECT_EQ(2, empty.basis[1]);
  empty.freeRows();
  EXPECT_FALSE(empty.hasRows());
}

}  // namespace

}  // namespace shipopt::detail
