#include "qp/tableau.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace shipopt::detail {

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

TableauView Tableau::view() const {
  TableauView result;
  result.lastRow = lastRow;
  result.lastCol = lastCol;
  for (int r = 0; r <= lastRow; ++r) result.rows[r] = row(r);
  result.basis = basis;
  return result;
}

int selectEnteringColumns(const double* objective, int lastCol, PivotCandidates& choices) {
  double minimum = round5(objective[1]);
  choices.numCandCols = 1;
  choices.candCols[1] = 1;
  int result = minimum < 0 ? 1 : 0;
  for (int i = 2; i <= lastCol - 1; ++i) {
    const double v = round5(objective[i]);
    if (v < minimum) {
      minimum = v;
      choices.numCandCols = 1;
      choices.candCols[1] = i;
      result = 1;
    } else if (v == minimum) {
      choices.candCols[++choices.numCandCols] = i;
      result = 1;
    }
  }
  return result;
}

int selectPivotRows(const TableauView& tableau, PivotCandidates& choices) {
  int result = 0;
  for (int k = 1; k <= choices.numCandCols; ++k) {
    const int col = choices.candCols[k];
    double minimum = kNoRatioYet;
    bool started = false;
    for (int r = 1; r <= tableau.lastRow - 1; ++r) {
      const double* values = tableau.row(r);
      if (!(round5(values[col]) > 0)) continue;
      const double q = round5(values[0] / values[col]);
      if (q < minimum) {
        minimum = q;
        choices.numCandRows[k] = 1;
        choices.candRows[k][1] = r;
        started = true;
        result = 1;
      } else if (q == minimum && started) {
        choices.candRows[k][++choices.numCandRows[k]] = r;
      }
    }
    choices.colHasRow[k] = started ? 1 : 0;
  }
  return result;
}

int Tableau::selectEnteringColumns(int scanRow) {
  return shipopt::detail::selectEnteringColumns(row(scanRow), lastCol, *this);
}

int Tableau::selectPivotRows() { return shipopt::detail::selectPivotRows(view(), *this); }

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

// An entry of a row, read as `at(row)` by the row formulas below: a double (One) or, where the
// processor has two-lane double arithmetic, two neighbouring entries at once (Two). A formula
// is written once and evaluated either way with the same IEEE operations in the same order,
// so both give the same bits.
struct One {
  int j;
  double operator()(const double* row) const { return row[j]; }
};

// The fast round5 of round5Inline applied to value(j), keeping whether |y| was out of the fast
// floor's range (or NaN).
inline double roundedFast(double value, bool& outOfRange) {
  const double y = kRoundingScale * value + 0.5;
  outOfRange |= !(std::fabs(y) < kFastFloorLimit);
  const double nearest = (y + kRintShift) - kRintShift;
  return (nearest > y ? nearest - 1.0 : nearest) / kRoundingScale;
}

#if defined(__SSE2__)
struct Pair {
  __m128d v;
};
inline Pair operator-(Pair x, Pair y) { return Pair{_mm_sub_pd(x.v, y.v)}; }
inline Pair operator*(double a, Pair x) { return Pair{_mm_mul_pd(_mm_set1_pd(a), x.v)}; }
inline Pair operator/(Pair x, double a) { return Pair{_mm_div_pd(x.v, _mm_set1_pd(a))}; }
struct Two {
  int j;
  Pair operator()(const double* row) const { return Pair{_mm_loadu_pd(row + j)}; }
};

// roundedFast on both lanes. The floor subtracts 1 or +0 (which leaves every value, −0
// included, as it is) in place of the scalar branch.
inline __m128d roundedFast(Pair value, __m128d& outOfRange) {
  const __m128d y =
      _mm_add_pd(_mm_mul_pd(_mm_set1_pd(kRoundingScale), value.v), _mm_set1_pd(0.5));
  const __m128d magnitude = _mm_andnot_pd(_mm_set1_pd(-0.0), y);
  outOfRange = _mm_or_pd(outOfRange, _mm_cmpnlt_pd(magnitude, _mm_set1_pd(kFastFloorLimit)));
  const __m128d shift = _mm_set1_pd(kRintShift);
  const __m128d nearest = _mm_sub_pd(_mm_add_pd(y, shift), shift);
  const __m128d below = _mm_and_pd(_mm_cmpgt_pd(nearest, y), _mm_set1_pd(1.0));
  return _mm_div_pd(_mm_sub_pd(nearest, below), _mm_set1_pd(kRoundingScale));
}
#endif

// dst[j] = round5(value(at j)) for j < count; dst may be where value reads. Entries go two at
// a time where the processor allows; a row with an entry out of the fast floor's range is done
// again entry by entry.
template <class Value>
void roundedRow(double* dst, int count, Value value) {
  double rounded[kTableauCapacity];
  bool outOfRange = false;
  int j = 0;
#if defined(__SSE2__)
  __m128d pairsOutOfRange = _mm_setzero_pd();
  for (; j + 1 < count; j += 2) {
    _mm_storeu_pd(rounded + j, roundedFast(value(Two{j}), pairsOutOfRange));
  }
  outOfRange = _mm_movemask_pd(pairsOutOfRange) != 0;
#endif
  for (; j < count; ++j) rounded[j] = roundedFast(value(One{j}), outOfRange);
  if (outOfRange) {
    for (j = 0; j < count; ++j) rounded[j] = round5Inline(value(One{j}));
  }
  std::copy(rounded, rounded + count, dst);
}

// dst[j] = round5(src[j] / a); dst may be src.
void divideRow(const double* src, double* dst, double a, int count) {
  roundedRow(dst, count, [=](auto at) { return at(src) / a; });
}

// dst[j] = round5(src[j] − (a · p[j]) / divisor); dst may be src, but not p.
void eliminateRow(const double* src, double* dst, const double* p, double a, double divisor,
                  int count) {
  if (divisor == 1.0) {
    // Division by exactly 1 changes no value, so it is left out.
    roundedRow(dst, count, [=](auto at) { return at(src) - a * at(p); });
  } else {
    roundedRow(dst, count, [=](auto at) { return at(src) - (a * at(p)) / divisor; });
  }
}

// Row i of a tableau pivoted on (col, pivotRow), whose entry a in the pivot column is not
// zero; newPivot is the pivot row as pivoted, read by the rows below it.
void pivotedRow(const double* src, double* dst, int i, int col, int pivotRow,
                const double* oldPivot, const double* newPivot, int lastCol) {
  const double a = src[col];
  if (i == pivotRow) {
    divideRow(src, dst, a, lastCol);
  } else if (i < pivotRow) {
    // Rows above the pivot row see it as it was; rows below see it divided and rounded.
    eliminateRow(src, dst, oldPivot, a, oldPivot[col], lastCol);
  } else {
    eliminateRow(src, dst, newPivot, a, newPivot[col], lastCol);
  }
  dst[lastCol] = src[lastCol];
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

double pivotedRightHandSide(const TableauView& tableau, int r, int col, int pivotRow) {
  const double* pivotValues = tableau.row(pivotRow);
  const double p = pivotValues[col];
  const double a = tableau.row(r)[col];
  const double rhs = tableau.row(r)[0];
  if (a == 0) return rhs;
  if (r == pivotRow) return round5(rhs / a);
  if (r < pivotRow) return round5(rhs - (a * pivotValues[0]) / p);
  return round5(rhs - (a * round5(pivotValues[0] / p)) / round5(p / p));
}

double Tableau::pivotedRightHandSide(int r, int col, int pivotRow) const {
  return shipopt::detail::pivotedRightHandSide(view(), r, col, pivotRow);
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
    if (src[col] == 0) {
      std::copy(src, src + width, dst);
    } else {
      pivotedRow(src, dst, i, col, pivotRow, oldPivot, newPivot, lastCol);
    }
  }
}

int changedRows(const TableauView& parent, int col, int pivotRow,
                std::array<int, kTableauCapacity>& rowsOut) {
  // Every row is written and only the changed ones counted: no branch to mispredict on a
  // pivot column that is mostly zeros.
  const int lastRow = parent.lastRow;
  int count = 0;
  for (int i = 0; i <= lastRow; ++i) {
    const double* src = parent.rows[i];
    const bool turned = src[0] < 0 && i >= 1 && i <= lastRow - 1;
    rowsOut[count] = i;
    count += (src[col] != 0) | turned | (i == pivotRow);
  }
  return count;
}

void pivotedPivotRow(const TableauView& parent, int col, int pivotRow, double* out) {
  const double* src = parent.row(pivotRow);
  if (src[col] == 0) {
    std::copy(src, src + parent.lastCol + 1, out);
  } else {
    divideRow(src, out, src[col], parent.lastCol);
    out[parent.lastCol] = src[parent.lastCol];
  }
}

void pivotedChangedRow(const TableauView& parent, int i, int col, int pivotRow,
                       const double* newPivot, double* out) {
  const std::size_t width = static_cast<std::size_t>(parent.lastCol) + 1;
  const double* src = parent.row(i);
  if (i == pivotRow) {
    std::copy(newPivot, newPivot + width, out);
  } else if (src[col] == 0) {
    std::copy(src, src + width, out);
  } else {
    pivotedRow(src, out, i, col, pivotRow, parent.row(pivotRow), newPivot, parent.lastCol);
  }
  if (i >= 1 && i <= parent.lastRow - 1 && out[0] < 0) {
    for (std::size_t j = 0; j < width; ++j) out[j] = -out[j];
  }
}

}  // namespace shipopt::detail
