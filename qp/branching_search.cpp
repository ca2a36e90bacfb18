#include <array>
#include <cstdint>
#include <fstream>
#include <memory>

#include "qp/formatted_stream.h"
#include "qp/qp_subproblem.h"

namespace {

constexpr int kDumpPrecision = 4;
constexpr int kDumpWidth = 8;

// A child is its parent pivoted once, so a generation is held as the (parent, column, row)
// triples of its tableaux, not as the tableaux themselves: the ship problem's tied pivots make
// generations of tens of thousands of tableaux.
struct ChildRecord {
  std::int32_t parent;  // index in the previous generation; kNoParent for the root
  std::int16_t col;
  std::int16_t row;
};
constexpr std::int32_t kNoParent = -1;
constexpr int kNotHeld = -1;

// Rebuilds the tableaux of a generation, as they stand when expanded (rows with a negative
// right-hand side turned round), from the records of all generations so far. A generation's
// records are in the order of their parents, so consecutive tableaux share their ancestors:
// the tableau of each depth is kept and only the part of the path that changed is pivoted
// again. Depths more than kWindow above the newest are kept only at multiples of kWindow,
// which bounds the memory of a long search.
class PathCache {
 public:
  static constexpr int kWindow = 32;

  PathCache(const std::vector<std::vector<ChildRecord>>& generations, const Tableau& root)
      : generations_(generations) {
    slots_.push_back(std::make_unique<Slot>());
    slots_[0]->id = 0;
    slots_[0]->tableau.copyFrom(root);
    slots_[0]->tableau.negateNegativeRows();
  }

  // Releases the depths that a search now at `depth` no longer keeps.
  void advanceTo(int depth) {
    if (static_cast<int>(slots_.size()) <= depth) slots_.resize(depth + 1);
    const int released = depth - kWindow - 1;
    if (released > 0 && !kept(released, depth)) slots_[released].reset();
  }

  // The expanded tableau of node `id` of generation `depth`.
  Tableau& tableauOf(int depth, int id) {
    path_.clear();
    int d = depth;
    int node = id;
    while (!holds(d, node)) {
      path_.push_back({d, node});
      node = generations_[d][node].parent;
      --d;
    }
    Tableau* current = &slots_[d]->tableau;
    int spare = 0;
    for (auto step = path_.rbegin(); step != path_.rend(); ++step) {
      const ChildRecord& record = generations_[step->depth][step->id];
      Tableau* target;
      if (kept(step->depth, depth)) {
        std::unique_ptr<Slot>& slot = slots_[step->depth];
        if (!slot) slot = std::make_unique<Slot>();
        slot->id = step->id;
        target = &slot->tableau;
      } else {
        target = &scratch_[spare];
        spare = 1 - spare;
      }
      target->pivotFrom(*current, record.col, record.row);
      target->negateNegativeRows();
      current = target;
    }
    return *current;
  }

 private:
  struct Slot {
    int id = kNotHeld;
    Tableau tableau;
  };
  struct Step {
    int depth;
    int id;
  };

  static bool kept(int d, int depth) { return d % kWindow == 0 || d >= depth - kWindow; }
  bool holds(int d, int node) const { return slots_[d] && slots_[d]->id == node; }

  const std::vector<std::vector<ChildRecord>>& generations_;
  std::vector<std::unique_ptr<Slot>> slots_;  // by depth; null where nothing is held
  Tableau scratch_[2];
  std::vector<Step> path_;
};

}  // namespace

bool isComplementary(const std::vector<double>& x, int n, int m) {
  for (int j = 2 * n + 1; j <= 2 * n + m; ++j) {
    if (x[j] * x[j + m] != 0) return false;
  }
  return true;
}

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
  std::array<int, kTableauCapacity> childBasis{};
  std::array<double, kTableauCapacity> childRhs{};
  buildPhaseOne(initialTableau);
  if (!dumpPath.empty()) report.dumpFailed = !writeTableau(initialTableau, dumpPath);

  // generations[g]: the tableaux of generation g; generation 0 is the initial tableau.
  std::vector<std::vector<ChildRecord>> generations;
  generations.push_back({ChildRecord{kNoParent, 0, 0}});
  auto cache = std::make_unique<PathCache>(generations, initialTableau);

  const int objectiveRow = initialTableau.lastRow;
  int generationCount = 0;
  int matrixCount = 0;
  bool succeeded = false;
  for (int depth = 0; !succeeded; ++depth) {
    cache->advanceTo(depth);
    std::vector<ChildRecord> next;
    // A generation that ends past a limit gives up (unless a child succeeds first), so once
    // that is certain its children need only be tested, not kept.
    bool keepChildren = generationCount + 1 <= limits.maxGenerations;
    const int size = static_cast<int>(generations[depth].size());
    for (int id = 0; id < size && !succeeded; ++id) {
      Tableau& parent = cache->tableauOf(depth, id);
      const int hasColumns = parent.selectEnteringColumns(objectiveRow);
      const int hasRows = parent.selectPivotRows();
      if (hasColumns != 1 || hasRows != 1) continue;
      for (int k = 1; k <= parent.numCandCols && !succeeded; ++k) {
        if (parent.colHasRow[k] != 1) continue;
        for (int t = 1; t <= parent.numCandRows[k] && !succeeded; ++t) {
          const int col = parent.candCols[k];
          const int row = parent.candRows[k][t];
          ++matrixCount;
          if (matrixCount > limits.maxMatrices) keepChildren = false;
          // The child is tested on its right-hand sides, computed as its pivot would leave
          // them; the whole child is only rebuilt if it is kept and later expanded.
          phaseOneValue = parent.pivotedRightHandSide(objectiveRow, col, row);
          if (phaseOneDone() == 1) {
            childBasis = parent.basis;
            childBasis[row] = col;
            for (int i = 1; i < objectiveRow; ++i) {
              childRhs[i] = parent.pivotedRightHandSide(i, col, row);
            }
            readSolution(childBasis, childRhs, objectiveRow, x, 2 * (n + m));
            if (m == 0 || isComplementary(x, n, m)) succeeded = true;
          } else if (phaseOneValue < 0 && keepChildren) {
            next.push_back(ChildRecord{id, static_cast<std::int16_t>(col),
                                       static_cast<std::int16_t>(row)});
          }
        }
      }
    }
    if (succeeded) break;
    ++generationCount;
    if (generationCount > limits.maxGenerations || matrixCount > limits.maxMatrices) {
      report.status = SearchStatus::kGaveUp;
      report.matrixCount = matrixCount;
      report.generationCount = generationCount;
      return report;
    }
    if (next.empty()) break;
    generations.push_back(std::move(next));
  }
  report.status = succeeded ? SearchStatus::kComplementary : SearchStatus::kExhausted;
  report.matrixCount = matrixCount;
  report.generationCount = generationCount;
  return report;
}
