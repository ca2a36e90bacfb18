/*
 * Builds small solver inputs from literal numbers and turns tableaux back into plain vectors, so
 * that a test can state its data in a line and compare whole results. Dense data passes through
 * identitySubproblem, while a problem file's text goes through the problem reader and
 * firstSubproblem with default ship data. The file helpers stand apart; the temporary folders
 * share one list, guarded by a mutex, that lives until the process ends.
 */
#include "test_support.h"

#include <array>
#include <filesystem>
#include <mutex>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "descent/descent.h"
#include "descent/problem_file.h"

namespace shipopt::detail {

QpSubproblem identitySubproblem(const std::vector<std::vector<double>>& conGrad,
                                const std::vector<double>& negObjGrad,
                                const std::vector<double>& conRhs) {
  QpSubproblem qp;
  const int n = static_cast<int>(negObjGrad.size());
  const int m = static_cast<int>(conRhs.size());
  qp.data.numVars = n;
  qp.data.numCons = m;
  qp.data.hessian.assign(n, std::vector<double>(n, 0.0));
  for (int i = 0; i < n; ++i) qp.data.hessian[i][i] = 1.0;
  qp.data.conGrad = conGrad;
  // The gradients hold one row per variable, so a problem without constraints still needs n rows,
  // each of them empty.
  if (qp.data.conGrad.empty()) qp.data.conGrad.assign(n, std::vector<double>());
  qp.data.negObjGrad = negObjGrad;
  qp.data.conRhs = conRhs;
  qp.solution.searchDir.assign(n, 0.0);
  qp.solution.multipliers.assign(m, 0.0);
  qp.solution.slacks.assign(m, 0.0);
  return qp;
}

QpSubproblem oneByOneSubproblem() { return identitySubproblem({{0.5}}, {-2}, {3}); }

KktSystem kktSystem(const std::vector<std::vector<double>>& matrix,
                    const std::vector<double>& rhs) {
  KktSystem kkt;
  kkt.rows = static_cast<int>(rhs.size());
  kkt.cols = 2 * kkt.rows;
  kkt.matrix = matrix;
  kkt.rhs = rhs;
  return kkt;
}

void readSolution(const Tableau& tableau, std::vector<double>& x, int count) {
  std::array<double, kTableauCapacity> rhs{};
  // Column 0 holds the right-hand sides. Row 0 and row lastRow are left out, and their entries in
  // rhs stay zero.
  for (int i = 1; i <= tableau.lastRow - 1; ++i) rhs[i] = tableau.row(i)[0];
  readSolution(tableau.basis, rhs, tableau.lastRow, x, count);
}

QpSubproblem shipSubproblem(const std::string& problem) {
  const ProblemRead read = readProblemText(problem, "ship.txt");
  if (!read.ok) throw std::runtime_error("bad problem: " + problem);
  return firstSubproblem(ShipData{}, read.problem).value();
}

Tableau tableauFrom(const std::vector<std::vector<double>>& rows) {
  Tableau tableau;
  // loadRows takes last indices, not counts: three rows of five values give 2 and 4. There must be
  // at least one row, because rows[0] sets the width.
  tableau.loadRows(static_cast<int>(rows.size()) - 1, static_cast<int>(rows[0].size()) - 1,
                   rows);
  return tableau;
}

int pivotedRows(const TableauView& parent, int col, int pivotRow, double* valuesOut,
                std::array<int, kTableauCapacity>& rowsOut) {
  const int count = changedRows(parent, col, pivotRow, rowsOut);
  double newPivot[kTableauCapacity];
  // Column 0 counts too, so with lastCol = 4 a row takes 5 values and row k = 2 starts at
  // valuesOut + 10. The caller's buffer must hold count · width values.
  const std::size_t width = static_cast<std::size_t>(parent.lastCol) + 1;
  // The pivot row first: the rows below it read it pivoted, before it is turned round.
  pivotedPivotRow(parent, col, pivotRow, newPivot);
  for (int k = 0; k < count; ++k) {
    pivotedChangedRow(parent, rowsOut[k], col, pivotRow, newPivot,
                      valuesOut + static_cast<std::size_t>(k) * width);
  }
  return count;
}

std::vector<std::vector<double>> rowsOf(const Tableau& tableau) {
  std::vector<std::vector<double>> rows;
  for (int r = 0; r <= tableau.lastRow; ++r) {
    rows.emplace_back(tableau.row(r), tableau.row(r) + tableau.lastCol + 1);
  }
  return rows;
}

std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  // A file that cannot be opened yields an empty string, the same as an empty file.
  return std::string(std::istreambuf_iterator<char>(file), {});
}

namespace {

// The folders the tests of one process made; removed when the process ends, so that test runs
// leave nothing behind in /tmp. Set SHIPOPT_KEEP_TEST_FOLDERS to keep them for a look.
class TemporaryFolders {
 public:
  ~TemporaryFolders() {
    if (std::getenv("SHIPOPT_KEEP_TEST_FOLDERS") != nullptr) return;
    for (const std::string& path : paths_) {
      // With an error code, a folder that cannot be removed does not throw out of the destructor,
      // and the loop goes on to the next.
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  }

  std::string make() {
    std::string pattern = "/tmp/shipopt-test-XXXXXX";
    // mkdtemp replaces the X's in place, so from here on pattern is the path of the new folder.
    if (mkdtemp(&pattern[0]) == nullptr) throw std::runtime_error("mkdtemp failed");
    const std::lock_guard<std::mutex> lock(mutex_);
    paths_.push_back(pattern);
    return pattern;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> paths_;
};

}  // namespace

std::string temporaryDirectory() {
  static TemporaryFolders folders;
  return folders.make();
}

}  // namespace shipopt::detail
