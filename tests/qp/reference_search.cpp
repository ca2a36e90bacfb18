/*
 * Searches breadth first for a complementary solution: each tableau is pivoted on its candidate
 * entries, and children whose Phase-I value is still negative form the next generation. A feasible
 * child is read into x and, if complementary, ends the search. Otherwise it is not expanded, but x
 * keeps it, so an exhausted search leaves its last feasible read-out. The caller's kkt changes
 * too: rows may be negated, and phaseOneValue is the last child's.
 */
#include "reference_search.h"

#include "qp/branching_search.h"
#include "qp/tableau_queue.h"
#include "test_support.h"

namespace shipopt::detail {

// The search exactly as first written: every queue node a deep copy of a whole tableau, each
// generation copied by assign. It needs gigabytes on the heavy subproblems of the ship problem,
// so it lives here, as the yardstick that the program's search must match bit for bit.


SearchReport referenceSearch(KktSystem& kkt, const SearchLimits& limits, std::vector<double>& x,
                             int n, int m) {
  SearchReport report;
  Tableau initialTableau;
  Tableau workTableau;
  TableauQueue currentGeneration;
  TableauQueue nextGeneration;
  bool keepSearching = true;
  int generationCount = 0;
  int matrixCount = 0;
  bool succeeded = false;

  kkt.buildPhaseOne(initialTableau);
  currentGeneration.append(initialTableau);
  
  const int objectiveRow = initialTableau.lastRow;
  while (keepSearching && !succeeded) {
    while (!currentGeneration.empty() && !succeeded) {
      Tableau& parent = currentGeneration.front();
      parent.negateNegativeRows();
      const int hasColumns = parent.selectEnteringColumns(objectiveRow);
      const int hasRows = parent.selectPivotRows();
      if (hasColumns == 1 && hasRows == 1) {
        for (int k = 1; k <= parent.numCandCols && !succeeded; ++k) {
          if (parent.colHasRow[k] != 1) continue;
          for (int t = 1; t <= parent.numCandRows[k] && !succeeded; ++t) {
            workTableau.copyFrom(parent);
            workTableau.pivot(parent.candCols[k], parent.candRows[k][t]);
            ++matrixCount;
            kkt.phaseOneValue = workTableau.row(objectiveRow)[0];
            if (kkt.phaseOneDone() == 1) {
              // Columns count from 1, so x needs 2 · (n + m) + 1 entries.
              readSolution(workTableau, x, 2 * (n + m));
              if (m == 0 || isComplementary(x, n, m)) keepSearching = false;
            } else if (kkt.phaseOneValue < 0) {
              nextGeneration.append(workTableau);
            }
            workTableau.freeRows();
            if (!keepSearching) succeeded = true;
          }
        }
      }
      currentGeneration.removeFirst();
    }
    // Leaves before the count goes up, so a success reports only the generations completed before
    // it.
    if (succeeded) break;
    ++generationCount;
    // Tested only between generations, so matrixCount can overshoot its limit by the rest of a
    // generation. It also comes before the empty test: a search that runs dry past a limit reports
    // kGaveUp, not kExhausted.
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

}  // namespace shipopt::detail
