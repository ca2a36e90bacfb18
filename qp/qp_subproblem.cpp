#include "qp/qp_subproblem.h"

#include <cmath>

#include "qp/dual_active_set.h"

namespace shipopt::detail {

const char* searchStatusText(SearchStatus status) {
  switch (status) {
    case SearchStatus::kComplementary:
      return "complementary solution found";
    case SearchStatus::kExhausted:
      return "no complementary solution: the search ran out of tableaux";
    case SearchStatus::kGaveUp:
      return "the search exceeded its limits";
    case SearchStatus::kTooLarge:
      return "subproblem too large for the tableau";
    case SearchStatus::kInfeasible:
      return "the linearised constraints have no common point";
    case SearchStatus::kIterationLimit:
      return "the active-set method did not settle";
    case SearchStatus::kNotPositiveDefinite:
      return "the subproblem's Hessian is not positive definite";
    case SearchStatus::kNonFinite:
      return "the subproblem holds a value that is not finite";
  }
  return "unknown search status";
}

namespace {

bool allFinite(const std::vector<double>& values) {
  for (double v : values) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

}  // namespace

bool QpSubproblem::hasFiniteData() const {
  for (const std::vector<double>& row : hessian) {
    if (!allFinite(row)) return false;
  }
  for (const std::vector<double>& row : conGrad) {
    if (!allFinite(row)) return false;
  }
  return allFinite(negObjGrad) && allFinite(conRhs);
}

void QpSubproblem::buildKkt() {
  const int n = numVars;
  const int m = numCons;
  kktCols = 2 * (n + m);
  kktRows = n + m;
  kktMatrix.assign(static_cast<std::size_t>(kktRows),
                   std::vector<double>(static_cast<std::size_t>(kktCols), 0.0));
  kktRhs.assign(static_cast<std::size_t>(kktRows), 0.0);
  for (int i = 0; i < kktRows; ++i) {
    std::vector<double>& row = kktMatrix[i];
    for (int j = 0; j < kktCols; ++j) {
      if (i < n) {
        if (j < n) {
          row[j] = hessian[i][j];
        } else if (j < 2 * n) {
          row[j] = -hessian[i][j - n];
        } else if (j < 2 * n + m) {
          row[j] = conGrad[i][j - 2 * n];
        } else {
          row[j] = 0;
        }
      } else {
        const int k = i - n;
        if (j < n) {
          row[j] = conGrad[j][k];
        } else if (j < 2 * n) {
          row[j] = -conGrad[j - n][k];
        } else if (j < 2 * n + m) {
          row[j] = 0;
        } else {
          row[j] = j == 2 * n + m + k ? 1.0 : 0;
        }
      }
    }
    kktRhs[i] = i < n ? negObjGrad[i] : conRhs[i - n];
  }
}

void QpSubproblem::buildPhaseOne(Tableau& target) {
  const int rows = kktRows;
  const int cols = kktCols;
  for (int i = 0; i < rows; ++i) {
    if (kktRhs[i] < 0) {
      kktRhs[i] = -kktRhs[i];
      for (int j = 0; j < cols; ++j) kktMatrix[i][j] = -kktMatrix[i][j];
    }
  }
  std::vector<std::vector<double>> tableauRows(static_cast<std::size_t>(rows) + 2,
                                               std::vector<double>(cols + 2, 0.0));
  std::vector<double> columnSums(static_cast<std::size_t>(cols) + 2, 0.0);
  for (int r = 1; r <= rows; ++r) {
    std::vector<double>& row = tableauRows[r];
    row[0] = kktRhs[r - 1];
    for (int k = 1; k <= cols; ++k) row[k] = kktMatrix[r - 1][k - 1];
    row[cols + 1] = 1.0;
    for (int k = 0; k <= cols + 1; ++k) columnSums[k] += row[k];
  }
  for (int k = 0; k <= cols + 1; ++k) tableauRows[rows + 1][k] = -columnSums[k];
  target.loadRows(rows + 1, cols + 1, tableauRows);
}

int QpSubproblem::phaseOneDone() const {
  return std::fabs(phaseOneValue) < kFeasibilityThreshold ? 1 : 0;
}

void QpSubproblem::presentInitialTableau(Tableau& target, SearchReport& report) {
  buildPhaseOne(target);
  if (onInitialTableau) report.dumpFailed = !onInitialTableau(target);
}

void QpSubproblem::readSolution(const std::array<int, kTableauCapacity>& basis,
                                const std::array<double, kTableauCapacity>& rhs, int lastRow,
                                std::vector<double>& x, int count) const {
  for (int k = 0; k <= count; ++k) x[k] = 0;
  // A later row that names the same column overwrites an earlier one.
  for (int i = 1; i <= lastRow - 1; ++i) {
    const int col = basis[i];
    if (col <= count) x[col] = rhs[i];
  }
}

SearchReport QpSubproblem::solve() {
  const int n = numVars;
  const int m = numCons;
  std::vector<double> solution(static_cast<std::size_t>(2 * (n + m)) + 1, 0.0);
  std::vector<double> work(static_cast<std::size_t>(2 * n), 0.0);
  SearchReport report;
  if (kktRows > kMaxKktRows) {
    report.status = SearchStatus::kTooLarge;
    return report;
  }
  if (!hasFiniteData()) {
    // The refused subproblem's tableau is still dumped: it shows where the values that are
    // not finite arose, and the dump never holds an earlier pass's tableau as the last one.
    Tableau initialTableau;
    presentInitialTableau(initialTableau, report);
    report.status = SearchStatus::kNonFinite;
    return report;
  }
  report = branchingSearch(solution, n, m);
  for (int k = 1; k <= 2 * (n + m); ++k) {
    if (k <= 2 * n) {
      work[k - 1] = solution[k];
    } else if (k <= 2 * n + m) {
      multipliers[k - 2 * n - 1] = solution[k];
    } else {
      slacks[k - 2 * n - m - 1] = solution[k];
    }
  }
  for (int i = 0; i < n; ++i) searchDir[i] = work[i] - work[i + n];
  return report;
}

namespace {

SearchStatus exactStatus(DualActiveSet::Status status) {
  switch (status) {
    case DualActiveSet::Status::kOptimal:
      return SearchStatus::kComplementary;
    case DualActiveSet::Status::kInfeasible:
      return SearchStatus::kInfeasible;
    case DualActiveSet::Status::kIterationLimit:
      return SearchStatus::kIterationLimit;
    case DualActiveSet::Status::kNotPositiveDefinite:
      return SearchStatus::kNotPositiveDefinite;
    case DualActiveSet::Status::kNonFinite:
      break;
  }
  return SearchStatus::kNonFinite;
}

}  // namespace

SearchReport QpSubproblem::solveExact() {
  exactGradient.resize(negObjGrad.size());
  for (std::size_t i = 0; i < exactGradient.size(); ++i) exactGradient[i] = -negObjGrad[i];
  exactMethod.reset(hessian, exactGradient, conGrad, conRhs);
  SearchReport report;
  report.status = exactStatus(exactMethod.solve());
  report.iterations = exactMethod.iterations();
  exactMethod.direction(searchDir);
  exactMethod.multipliers(multipliers);
  exactMethod.slacks(slacks);
  elasticSlack = 0.0;
  return report;
}

SearchReport QpSubproblem::solveElastic(double penalty, int hardFrom) {
  const std::size_t n = static_cast<std::size_t>(numVars);
  const std::size_t m = static_cast<std::size_t>(numCons);
  // The variables (d, t) and the constraints 0..m−1, then t ≥ 0 as −t ≤ 0.
  std::vector<std::vector<double>>& h = elastic.hessian;
  h.resize(n + 1);
  for (std::vector<double>& row : h) row.assign(n + 1, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t c = 0; c < n; ++c) h[i][c] = hessian[i][c];
  }
  h[n][n] = penalty;
  std::vector<double>& gradient = elastic.gradient;
  gradient.assign(n + 1, penalty);
  for (std::size_t i = 0; i < n; ++i) gradient[i] = -negObjGrad[i];
  std::vector<std::vector<double>>& a = elastic.normals;
  a.resize(n + 1);
  for (std::vector<double>& row : a) row.assign(m + 1, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < m; ++j) a[i][j] = conGrad[i][j];
  }
  for (std::size_t j = 0; j < m; ++j) {
    if (static_cast<int>(j) < hardFrom) a[n][j] = -1.0;
  }
  a[n][m] = -1.0;
  std::vector<double>& b = elastic.rhs;
  b.assign(conRhs.begin(), conRhs.end());
  b.push_back(0.0);
  exactMethod.reset(h, gradient, a, b);
  SearchReport report;
  report.status = exactStatus(exactMethod.solve());
  report.iterations = exactMethod.iterations();
  exactMethod.direction(elastic.solution);
  exactMethod.multipliers(elastic.multipliers);
  exactMethod.slacks(elastic.slacks);
  const std::vector<double>& solution = elastic.solution;
  const std::vector<double>& u = elastic.multipliers;
  const std::vector<double>& s = elastic.slacks;
  searchDir.assign(solution.begin(), solution.begin() + static_cast<std::ptrdiff_t>(n));
  multipliers.assign(u.begin(), u.begin() + static_cast<std::ptrdiff_t>(m));
  slacks.assign(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(m));
  elasticSlack = solution[n];
  return report;
}

}  // namespace shipopt::detail
