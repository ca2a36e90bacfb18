#include <fstream>

#include "qp/formatted_stream.h"
#include "qp/qp_subproblem.h"
#include "qp/tableau_queue.h"

namespace {

constexpr int kDumpPrecision = 4;
constexpr int kDumpWidth = 8;

// Constraint rows with a negative right-hand side are turned round before a tableau is
// expanded, so that the ratio test sees non-negative values; the basis is unchanged.
void negateNegativeRows(Tableau& tableau) {
  for (int i = 1; i <= tableau.lastRow - 1; ++i) {
    double* values = tableau.row(i);
    if (values[0] < 0) {
      for (int j = 0; j <= tableau.lastCol; ++j) values[j] = -values[j];
    }
  }
}

// Complementarity: every multiplier–slack product u_k · s_k is exactly 0.
bool isComplementary(const std::vector<double>& x, int n, int m) {
  for (int j = 2 * n + 1; j <= 2 * n + m; ++j) {
    if (x[j] * x[j + m] != 0) return false;
  }
  return true;
}

}  // namespace

bool writeTableau(const Tableau& tableau, const std::string& path) {
  std::ofstream file(path, std::ios::out | std::ios::trunc);
  if (!file) return false;
  FormattedStream out(file);
  out.setFixed(true).setShowPoint(true).setPrecision(kDumpPrecision);
  for (int r = 0; r <= tableau.lastRow; ++r) {
    const double* values = tableau.row(r);
    for (int c = 0; c <= tableau.lastCol; ++c) {
      out.setWidth(kDumpWidth) << values[c];
      out << "  ";
    }
    out.endLine();
  }
  return out.good();
}

SearchReport QpSubproblem::branchingSearch(std::vector<double>& x, int n, int m) {
  SearchReport report;
  Tableau initialTableau;
  Tableau workTableau;
  TableauQueue currentGeneration;
  TableauQueue nextGeneration;
  bool keepSearching = true;
  int generationCount = 0;
  int matrixCount = 0;
  bool succeeded = false;

  buildPhaseOne(initialTableau);
  currentGeneration.append(initialTableau);
  if (!dumpPath.empty()) report.dumpFailed = !writeTableau(initialTableau, dumpPath);

  const int objectiveRow = initialTableau.lastRow;
  while (keepSearching && !succeeded) {
    while (!currentGeneration.empty() && !succeeded) {
      Tableau& parent = currentGeneration.front();
      negateNegativeRows(parent);
      const int hasColumns = parent.selectEnteringColumns(objectiveRow);
      const int hasRows = parent.selectPivotRows();
      if (hasColumns == 1 && hasRows == 1) {
        for (int k = 1; k <= parent.numCandCols && !succeeded; ++k) {
          if (parent.colHasRow[k] != 1) continue;
          for (int t = 1; t <= parent.numCandRows[k] && !succeeded; ++t) {
            workTableau.copyFrom(parent);
            workTableau.pivot(parent.candCols[k], parent.candRows[k][t]);
            ++matrixCount;
            phaseOneValue = workTableau.row(objectiveRow)[0];
            if (phaseOneDone() == 1) {
              readSolution(workTableau, x, 2 * (n + m));
              if (m == 0 || isComplementary(x, n, m)) keepSearching = false;
            } else if (phaseOneValue < 0) {
              nextGeneration.append(workTableau);
            }
            workTableau.freeRows();
            if (!keepSearching) succeeded = true;
          }
        }
      }
      currentGeneration.removeFirst();
    }
    if (succeeded) break;
    ++generationCount;
    if (generationCount > limits.maxGenerations || matrixCount > limits.maxMatrices) {
      nextGeneration.clear();
      report.status = SearchStatus::kGaveUp;
      report.matrixCount = matrixCount;
      report.generationCount = generationCount;
      return report;
    }
    if (nextGeneration.empty()) {
      keepSearching = false;
    } else {
      currentGeneration.assign(nextGeneration);
      nextGeneration.clear();
    }
  }
  report.status = succeeded ? SearchStatus::kComplementary : SearchStatus::kExhausted;
  report.matrixCount = matrixCount;
  report.generationCount = generationCount;
  return report;
}
