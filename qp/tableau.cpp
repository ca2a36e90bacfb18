#include "qp/tableau.h"

#include <algorithm>
#include <cmath>

namespace shipopt {

Tableau::Tableau() = default;

void Tableau::freeRows() {
  values_.clear();
  values_.shrink_to_fit();
}

void Tableau::loadRows(int newLastRow, int newLastCol,
                       const std::vector<std::vector<double>>& rows) {
  lastCol = newLastCol;
  lastRow = newLastRow;
  values_.assign(static_cast<std::size_t>(lastRow + 1) * stride(), 0.0);
  for (int r = 0; r <= lastRow; ++r) {
    double* target = row(r);
    for (int c = 0; c <= lastCol; ++c) target[c] = rows[r][c];
  }
  for (int k = 1; k <= lastCol; ++k) basis[k] = k;
}

void Tableau::assign(int newLastRow, int newLastCol, const double* values,
                     const std::array<int, kTableauCapacity>& newBasis) {
  lastRow = newLastRow;
  lastCol = newLastCol;
  values_.assign(values, values + static_cast<std::size_t>(lastRow + 1) * stride());
  basis = newBasis;
}

Tableau& Tableau::copyFrom(const Tableau& source) {
  lastCol = source.lastCol;
  lastRow = source.lastRow;
  numCandCols = source.numCandCols;
  candCols = source.candCols;
  numCandRows = source.numCandRows;
  basis = source.basis;
  candRows = source.candRows;
  values_ = source.values_;
  return *this;
}

void Tableau::negateNegativeRows() {
  for (int i = 1; i <= lastRow - 1; ++i) {
    double* values = row(i);
    if (values[0] < 0) {
      for (int j = 0; j <= lastCol; ++j) values[j] = -values[j];
    }
  }
}

int Tableau::selectEnteringColumns(int scanRow) {
  const double* objective = row(scanRow);
  double minimum = round5(objective[1]);
  numCandCols = 1;
  candCols[1] = 1;
  int result = minimum < 0 ? 1 : 0;
  for (int i = 2; i <= lastCol - 1; ++i) {
    const double v = round5(objective[i]);
    if (v < minimum) {
      minimum = v;
      numCandCols = 1;
      candCols[1] = i;
      result = 1;
    } else if (v == minimum) {
      candCols[++numCandCols] = i;
      result = 1;
    }
  }
  return result;
}

int Tableau::selectPivotRows() {
  int result = 0;
  for (int k = 1; k <= numCandCols; ++k) {
    const int col = candCols[k];
    double minimum = kNoRatioYet;
    bool started = false;
    for (int r = 1; r <= lastRow - 1; ++r) {
      const double* values = row(r);
      if (!(round5(values[col]) > 0)) continue;
      const double q = round5(values[0] / values[col]);
      if (q < minimum) {
        minimum = q;
        numCandRows[k] = 1;
        candRows[k][1] = r;
        started = true;
        result = 1;
      } else if (q == minimum && started) {
        candRows[k][++numCandRows[k]] = r;
      }
    }
    colHasRow[k] = started ? 1 : 0;
  }
  return result;
}

namespace {

// round5 with floor(y) done without a library call for |y| < 2^51: adding and subtracting
// 1.5 · 2^52 rounds y to the nearest integer, and one comparison turns that into the floor.
// Exact, as std::floor is; larger, infinite and NaN values take std::floor.
constexpr double kRintShift = 6755399441055744.0;       // 1.5 · 2^52
constexpr double kFastFloorLimit = 2251799813685248.0;  // 2^51

inline double round5Inline(double x) {
  const double y = kRoundingScale * x + 0.5;
  if (!(std::fabs(y) < kFastFloorLimit)) return std::floor(y) / kRoundingScale;
  const double nearest = (y + kRintShift) - kRintShift;
  return (nearest > y ? nearest - 1.0 : nearest) / kRoundingScale;
}

// dst[j] = round5(src[j] / a); dst may be src.
void divideRow(const double* src, double* dst, double a, int count) {
  for (int j = 0; j < count; ++j) dst[j] = round5Inline(src[j] / a);
}

// dst[j] = round5(src[j] − (a · p[j]) / divisor); dst may be src, but not p.
void eliminateRow(const double* src, double* dst, const double* p, double a, double divisor,
                  int count) {
  if (divisor == 1.0) {
    // Division by exactly 1 changes no value, so it is left out.
    for (int j = 0; j < count; ++j) dst[j] = round5Inline(src[j] - a * p[j]);
  } else {
    for (int j = 0; j < count; ++j) dst[j] = round5Inline(src[j] - (a * p[j]) / divisor);
  }
}

}  // namespace

double round5(double x) { return round5Inline(x); }

void Tableau::pivot(int col, int pivotRow) {
  basis[pivotRow] = col;
  double* pivotValues = row(pivotRow);
  for (int i = 0; i <= lastRow; ++i) {
    double* values = row(i);
    const double a = values[col];
    if (a == 0) continue;
    if (i == pivotRow) {
      divideRow(values, values, a, lastCol);
    } else {
      // Rows above the pivot row see it as it was; rows below see it divided and rounded.
      eliminateRow(values, values, pivotValues, a, pivotValues[col], lastCol);
    }
  }
}

double Tableau::pivotedRightHandSide(int r, int col, int pivotRow) const {
  const double* pivotValues = row(pivotRow);
  const double p = pivotValues[col];
  const double a = row(r)[col];
  const double rhs = row(r)[0];
  if (a == 0) return rhs;
  if (r == pivotRow) return round5(rhs / a);
  if (r < pivotRow) return round5(rhs - (a * pivotValues[0]) / p);
  return round5(rhs - (a * round5(pivotValues[0] / p)) / round5(p / p));
}

void Tableau::pivotFrom(const Tableau& parent, int col, int pivotRow) {
  lastRow = parent.lastRow;
  lastCol = parent.lastCol;
  basis = parent.basis;
  basis[pivotRow] = col;
  values_.resize(parent.values_.size());
  const std::size_t width = stride();
  const double* oldPivot = parent.row(pivotRow);
  double* newPivot = row(pivotRow);
  for (int i = 0; i <= lastRow; ++i) {
    const double* src = parent.row(i);
    double* dst = row(i);
    const double a = src[col];
    if (a == 0) {
      std::copy(src, src + width, dst);
      continue;
    }
    if (i == pivotRow) {
      divideRow(src, dst, a, lastCol);
    } else if (i < pivotRow) {
      eliminateRow(src, dst, oldPivot, a, oldPivot[col], lastCol);
    } else {
      eliminateRow(src, dst, newPivot, a, newPivot[col], lastCol);
    }
    dst[lastCol] = src[lastCol];
  }
}

}  // namespace shipopt
