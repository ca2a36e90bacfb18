/*
 * Lays out a subproblem's optimality conditions as a dense linear system, turns that into a
 * starting tableau, and reads variable values back from a basis. build() comes first, since
 * buildPhaseOne() works on the rows it filled and may flip their signs in place. phaseOneDone()
 * depends on phaseOneValue, which neither of them sets.
 */
#include "qp/kkt_system.h"

#include <cmath>

namespace shipopt::detail {

void KktSystem::build(const QpData& data) {
  const int n = data.numVars;
  const int m = data.numCons;
  cols = 2 * (n + m);
  rows = n + m;
  matrix.assign(static_cast<std::size_t>(rows),
                std::vector<double>(static_cast<std::size_t>(cols), 0.0));
  rhs.assign(static_cast<std::size_t>(rows), 0.0);
  for (int i = 0; i < rows; ++i) {
    std::vector<double>& row = matrix[i];
    for (int j = 0; j < cols; ++j) {
      if (i < n) {
        if (j < n) {
          row[j] = data.hessian[i][j];
        } else if (j < 2 * n) {
          row[j] = -data.hessian[i][j - n];
        } else if (j < 2 * n + m) {
          row[j] = data.conGrad[i][j - 2 * n];
        } else {
          row[j] = 0;
        }
      } else {
        const int k = i - n;
        if (j < n) {
          row[j] = data.conGrad[j][k];
        } else if (j < 2 * n) {
          row[j] = -data.conGrad[j - n][k];
        } else if (j < 2 * n + m) {
          row[j] = 0;
        } else {
          // Slack k has its 1 only in constraint row k: with n = 2 and m = 1, row 2 holds it in
          // column 5.
          row[j] = j == 2 * n + m + k ? 1.0 : 0;
        }
      }
    }
    rhs[i] = i < n ? data.negObjGrad[i] : data.conRhs[i - n];
  }
}

void KktSystem::buildPhaseOne(Tableau& target) {
  for (int i = 0; i < rows; ++i) {
    if (rhs[i] < 0) {
      rhs[i] = -rhs[i];
      for (int j = 0; j < cols; ++j) matrix[i][j] = -matrix[i][j];
    }
  }
  std::vector<std::vector<double>> tableauRows(static_cast<std::size_t>(rows) + 2,
                                               std::vector<double>(cols + 2, 0.0));
  std::vector<double> columnSums(static_cast<std::size_t>(cols) + 2, 0.0);
  for (int r = 1; r <= rows; ++r) {
    std::vector<double>& row = tableauRows[r];
    row[0] = rhs[r - 1];
    for (int k = 1; k <= cols; ++k) row[k] = matrix[r - 1][k - 1];
    row[cols + 1] = 1.0;
    for (int k = 0; k <= cols + 1; ++k) columnSums[k] += row[k];
  }
  // The objective row is minus the sum of the rows above, so right-hand sides 3 and 5 put −8 in
  // column 0.
  for (int k = 0; k <= cols + 1; ++k) tableauRows[rows + 1][k] = -columnSums[k];
  target.loadRows(rows + 1, cols + 1, tableauRows);
}

int KktSystem::phaseOneDone() const {
  return std::fabs(phaseOneValue) < kFeasibilityThreshold ? 1 : 0;
}

// x must already hold count + 1 entries; basic columns above count are skipped.
void readSolution(const std::array<int, kTableauCapacity>& basis,
                  const std::array<double, kTableauCapacity>& rhs, int lastRow,
                  std::vector<double>& x, int count) {
  for (int k = 0; k <= count; ++k) x[k] = 0;
  // A later row that names the same column overwrites an earlier one.
  for (int i = 1; i <= lastRow - 1; ++i) {
    const int col = basis[i];
    if (col <= count) x[col] = rhs[i];
  }
}

}  // namespace shipopt::detail
