#ifndef SHIPOPT_QP_TABLEAU_H_
#define SHIPOPT_QP_TABLEAU_H_

#include <array>
#include <vector>

#include "qp/constants.h"

namespace shipopt::detail {

// floor(100000 · x + 0.5) / 100000: halves go up, magnitudes below 0.000005 become 0.
double round5(double x);

// Pivot choices of a tableau. Pivot choices are never broken when tied: the selection rules
// list every tied entering column and, for each, every tied pivot row, and the search tries
// all of them.
struct PivotCandidates {
  std::array<int, kTableauCapacity> candCols{};  // candCols[1..numCandCols], increasing
  // candRows[k][1..numCandRows[k]]: tied pivot rows of candidate k, increasing
  std::array<std::array<int, kTableauCapacity>, kTableauCapacity> candRows{};
  int numCandCols = 0;
  std::array<int, kTableauCapacity> numCandRows{};
  std::array<int, kTableauCapacity> colHasRow{};  // colHasRow[k]: candidate k has a row
};

// A tableau read through row pointers, so that tableaux may share rows. Rows 0..lastRow,
// columns 0..lastCol, as in Tableau below.
struct TableauView {
  int lastRow = 0;
  int lastCol = 0;
  std::array<const double*, kTableauCapacity> rows{};
  std::array<int, kTableauCapacity> basis{};  // entries 0..lastRow; those past it are 0
  const double* row(int r) const { return rows[r]; }
};

// Every column of `scanRow` (1..lastCol − 1) tied for the smallest rounded entry.
// 1 when that list is worth expanding: a new minimum or a tie was met, or column 1's
// entry alone is negative.
int selectEnteringColumns(const double* scanRow, int lastCol, PivotCandidates& choices);
// For every candidate column, the constraint rows tied for the smallest rounded ratio.
// 1 when some candidate has a pivot row.
int selectPivotRows(const TableauView& tableau, PivotCandidates& choices);
// Column 0 of row r as a pivot on (col, pivotRow) would leave it, computed without pivoting:
// the search tests most children on their right-hand sides alone.
double pivotedRightHandSide(const TableauView& tableau, int r, int col, int pivotRow);

// A pivot on (col, pivotRow) changes only the rows with a non-zero entry in the pivot column
// (a row whose entry is −0 or +0 is copied bit for bit, its other entries left unrounded).
// A parent row 1..lastRow − 1 with a negative right-hand side counts as changed too, as it is
// turned round as negateNegativeRows would, so that every other row is the parent's, bit for
// bit. changedRows lists those rows (numbers, increasing) in rowsOut and returns their count.
int changedRows(const TableauView& parent, int col, int pivotRow,
                std::array<int, kTableauCapacity>& rowsOut);
// The pivot row as the pivot leaves it, before any turning round: the rows below it are
// computed from these values (lastCol + 1 of them).
void pivotedPivotRow(const TableauView& parent, int col, int pivotRow, double* out);
// Changed row i of the child, turned round when its right-hand side is negative, from the
// pivot row as pivotedPivotRow leaves it (newPivot, read only for the pivot row and the rows
// below it with a non-zero entry in the pivot column). The result depends only on the bits of
// row i and of the pivot row, on col, on whether row i is the pivot row, above or below it,
// and on whether it is row 0 or the objective row, which are never turned round.
void pivotedChangedRow(const TableauView& parent, int i, int col, int pivotRow,
                       const double* newPivot, double* out);

// Phase-I simplex tableau of a KKT system with N rows and K = 2N columns:
//   row 0             all zero (carried, never read)
//   rows 1..N         [ b ≥ 0 | KKT row | 1 ]   constraint rows
//   row N + 1         minus the column sums of rows 1..N: the Phase-I objective row
//   column 0          right-hand side; columns 1..K the KKT variables; column K + 1 artificial
class Tableau : public PivotCandidates {
 public:
  Tableau();

  bool hasRows() const { return !values_.empty(); }
  double* row(int r) { return values_.data() + static_cast<std::size_t>(r) * stride(); }
  const double* row(int r) const {
    return values_.data() + static_cast<std::size_t>(r) * stride();
  }
  // Valid until the rows are next resized or freed.
  TableauView view() const;

  void freeRows();
  // rows[r][c] for r = 0..lastRow, c = 0..lastCol; the basis starts as basis[k] = k.
  void loadRows(int newLastRow, int newLastCol, const std::vector<std::vector<double>>& rows);
  // Deep copy of everything but colHasRow, which stays the destination's own.
  Tableau& copyFrom(const Tableau& source);

  // The selection rules above, on this tableau's own lists.
  int selectEnteringColumns(int scanRow);
  int selectPivotRows();
  // Constraint rows whose right-hand side is negative (unrounded) are turned round in every
  // column, so that the ratio test sees non-negative values; the basis is unchanged.
  void negateNegativeRows();
  // Exchange on (col, row); every changed entry is stored rounded.
  void pivot(int col, int pivotRow);
  // This tableau becomes `parent` pivoted on (col, row): the same values as copyFrom followed
  // by pivot, in one pass. Only the sizes, the rows and the basis are written; the candidate
  // lists are left as they are (the search recomputes them before it reads them).
  void pivotFrom(const Tableau& parent, int col, int pivotRow);
  double pivotedRightHandSide(int r, int col, int pivotRow) const;

  int lastCol = 0;
  int lastRow = 0;
  std::array<int, kTableauCapacity> basis{};  // basis[r]: column basic in row r

 private:
  std::size_t stride() const { return static_cast<std::size_t>(lastCol) + 1; }

  std::vector<double> values_;  // (lastRow + 1) × (lastCol + 1), row-major
};

}  // namespace shipopt::detail

#endif  // SHIPOPT_QP_TABLEAU_H_
