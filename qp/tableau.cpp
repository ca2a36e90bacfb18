#include "qp/tableau.h"

#include <cmath>

double round5(double x) { return std::floor(kRoundingScale * x + 0.5) / kRoundingScale; }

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

void Tableau::pivot(int col, int pivotRow) {
  basis[pivotRow] = col;
  double* pivotValues = row(pivotRow);
  for (int i = 0; i <= lastRow; ++i) {
    double* values = row(i);
    const double a = values[col];
    if (a == 0) continue;
    if (i == pivotRow) {
      for (int j = 0; j < lastCol; ++j) values[j] = round5(values[j] / a);
      continue;
    }
    // Rows above the pivot row see it as it was; rows below see it divided and rounded.
    const double divisor = pivotValues[col];
    for (int j = 0; j < lastCol; ++j) {
      values[j] = round5(values[j] - (a * pivotValues[j]) / divisor);
    }
  }
}
