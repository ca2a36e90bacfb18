#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include "format/formatted_stream.h"
#include "qp/pivoted_row_table.h"
#include "qp/qp_subproblem.h"
#include "qp/tableau_set.h"

namespace shipopt {

namespace {

constexpr int kDumpPrecision = 4;
constexpr int kDumpWidth = 8;

// A child is its parent pivoted once, so each distinct tableau of a generation is recorded as
// the (parent, column, row) triple it came from; those that do not fit the memory held whole
// are rebuilt from these records.
struct ChildRecord {
  std::int32_t parent;  // its number in the previous generation; kNoParent for the root
  std::int16_t col;
  std::int16_t row;
};
constexpr std::int32_t kNoParent = -1;
constexpr int kNotHeld = -1;

// Rebuilds the tableaux of a generation, as they stand when expanded (rows with a negative
// right-hand side turned round), from the records of all generations so far. A generation's
// records are in the order of their parents, so consecutive tableaux share ancestors:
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
  // The listing flushes at every line end; the dump is made whole first and written at once,
  // so that it costs one write, not one per row.
  std::ostringstream text;
  FormattedStream out(text);
  out.setFixed(true).setShowPoint(true).setPrecision(kDumpPrecision);
  for (int r = 0; r <= tableau.lastRow; ++r) {
    const double* values = tableau.row(r);
    for (int c = 0; c <= tableau.lastCol; ++c) {
      out.setWidth(kDumpWidth) << values[c];
      out << "  ";
    }
    out.endLine();
  }
  const std::string bytes = text.str();
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  file.flush();
  return file.good();
}

namespace {

// What one child of a distinct tableau came to, kept so that each repetition of the tableau
// in the generation replays it without pivoting again.
enum class ChildKind : std::uint8_t { kDropped, kKept, kFeasible, kComplementary };
struct ChildOutcome {
  double value;        // its Phase-I value
  std::int32_t id;     // kKept: its number in the next generation
  std::int16_t col;
  std::int16_t row;
  ChildKind kind;
};
constexpr int kNotExpanded = -1;
// Children of one tableau: every tied row of every tied column.
constexpr std::size_t kMostChildren =
    static_cast<std::size_t>(kTableauCapacity) * static_cast<std::size_t>(kTableauCapacity);
constexpr int kNoFeasibleChild = -1;

// What the children of a distinct tableau add up to, so that a repetition replays them at once
// when none of them can end the search or pass the matrix limit.
struct Expansion {
  int first = kNotExpanded;  // index of its first child in the remembered outcomes
  int size = 0;
  int keptFirst = 0;  // its kept children's numbers: keptFirst.. in the remembered numbers
  int keptCount = 0;
  int lastFeasible = kNoFeasibleChild;  // index among its children
  bool complementary = false;
};

// The summary of children first[0..size).
Expansion summarise(const ChildOutcome* first, int size, std::vector<int>& keptIds) {
  Expansion result;
  result.size = size;
  result.keptFirst = static_cast<int>(keptIds.size());
  for (int c = 0; c < size; ++c) {
    switch (first[c].kind) {
      case ChildKind::kKept:
        keptIds.push_back(first[c].id);
        break;
      case ChildKind::kComplementary:
        result.complementary = true;
        result.lastFeasible = c;
        break;
      case ChildKind::kFeasible:
        result.lastFeasible = c;
        break;
      case ChildKind::kDropped:
        break;
    }
  }
  result.keptCount = static_cast<int>(keptIds.size()) - result.keptFirst;
  return result;
}

// What a search works on, kept off the stack (the candidate lists are some 11 kB).
struct Workspace {
  PivotCandidates choices;
  std::array<int, kTableauCapacity> childBasis{};
  std::array<double, kTableauCapacity> childRhs{};
  std::array<int, kTableauCapacity> changedRows{};
  std::array<int, kTableauCapacity> childRowIds{};
  // inheritedRowIds[r]: the number in the next generation of the parent's row r, or
  // kNotLookedUp; looked up once per parent, for the first child that keeps that row.
  std::array<int, kTableauCapacity> inheritedRowIds{};
  PivotedRowTable::Child child;       // what the changed rows of a child share
  std::vector<double> trial;          // read-out of a feasible child under test
};

// The read-out of `parent` pivoted on (col, row), from the right-hand sides its pivot would
// leave, without pivoting.
void readChild(const QpSubproblem& qp, const TableauView& parent, int col, int row,
               Workspace& work, std::vector<double>& x, int count) {
  const int objectiveRow = parent.lastRow;
  work.childBasis = parent.basis;
  work.childBasis[row] = col;
  for (int i = 1; i < objectiveRow; ++i) {
    work.childRhs[i] = pivotedRightHandSide(parent, i, col, row);
  }
  qp.readSolution(work.childBasis, work.childRhs, objectiveRow, x, count);
}

constexpr int kNotLookedUp = -1;
constexpr int kChangedRow = -2;

// Adds `parent` pivoted on (col, row) to `children`: only the rows the pivot changes are
// computed, and of those only the ones `pivoted` does not know yet; the others are the
// parent's, whose numbers in `children` are found once per parent (work.inheritedRowIds, to
// be filled with kNotLookedUp before its first child): adopted from parentRowIds, when the
// parent is held in `parents`, or looked up by their bits.
TableauSet::Added addChild(const TableauView& parent, const int* parentRowIds,
                           const TableauSet& parents, int col, int row, Workspace& work,
                           TableauSet& children, PivotedRowTable& pivoted) {
  const int changed = changedRows(parent, col, row, work.changedRows);
  std::array<int, kTableauCapacity>& ids = work.childRowIds;
  ids = work.inheritedRowIds;
  for (int k = 0; k < changed; ++k) ids[work.changedRows[k]] = kChangedRow;
  for (int r = 0; r <= parent.lastRow; ++r) {
    if (ids[r] != kNotLookedUp) continue;
    ids[r] = parentRowIds != nullptr ? children.adoptRow(parents, parentRowIds[r])
                                     : children.internRow(parent.row(r));
    work.inheritedRowIds[r] = ids[r];
  }
  PivotedRowTable::Child& child = work.child;
  child.reset();
  for (int k = 0; k < changed; ++k) {
    const int i = work.changedRows[k];
    ids[i] = pivoted.childRow(parent, parentRowIds, i, col, row, child, children);
  }
  work.childBasis = parent.basis;
  work.childBasis[row] = col;
  return children.add(ids.data(), work.childBasis);
}

}  // namespace

SearchReport QpSubproblem::branchingSearch(std::vector<double>& x, int n, int m) {
  SearchReport report;
  report.status = SearchStatus::kExhausted;
  Tableau initialTableau;
  presentInitialTableau(initialTableau, report);
  const int objectiveRow = initialTableau.lastRow;
  const int count = 2 * (n + m);

  // generations[g][id]: how tableau number id of generation g came from generation g − 1.
  // All orders of the same tied pivots lead to the same tableau, so a generation holds far
  // fewer distinct tableaux than it has members; `order` lists the members by number, in the
  // order the search meets them, and each number is expanded once.
  std::vector<std::vector<ChildRecord>> generations;
  generations.push_back({ChildRecord{kNoParent, 0, 0}});
  auto cache = std::make_unique<PathCache>(generations, initialTableau);
  const int lastCol = initialTableau.lastCol;
  auto parents = std::make_unique<TableauSet>(limits.heldTableauBytes, objectiveRow, lastCol);
  auto children = std::make_unique<TableauSet>(limits.heldTableauBytes, objectiveRow, lastCol);
  auto work = std::make_unique<Workspace>();
  PivotedRowTable pivoted(std::min(limits.maxPivotedRows, kMaxPivotedRows));
  work->trial.assign(x.size(), 0.0);
  if (parents->canHold()) {
    // The root as it is expanded: the path cache holds it at depth 0.
    const Tableau& root = cache->tableauOf(0, 0);
    for (int r = 0; r <= objectiveRow; ++r) work->childRowIds[r] = parents->internRow(root.row(r));
    parents->add(work->childRowIds.data(), root.basis);
  } else {
    parents->addUnheld();
  }
  std::vector<int> order = {0};

  std::vector<ChildRecord> records;
  std::vector<int> nextOrder;
  std::vector<ChildOutcome> remembered;
  std::vector<ChildOutcome> once;  // children of a tableau expanded past the memory cap
  std::vector<Expansion> expansions;  // by number; first is kNotExpanded until expanded
  std::vector<int> keptIds;           // numbers of the kept children, by Expansion::keptFirst
  std::vector<int> onceKept;          // those of a tableau expanded past the memory cap
  // Reserved once at their largest likely size, so that they never grow by copying into
  // fresh pages: a generation has at most some maxMatrices members, and the remembered
  // children are capped. Pages never written are never touched.
  const std::size_t mostMembers =
      std::min<std::size_t>(static_cast<std::size_t>(limits.maxMatrices), kMaxMatrices) +
      kMostChildren;
  order.reserve(mostMembers);
  nextOrder.reserve(mostMembers);
  const std::size_t mostRemembered =
      std::min(limits.maxRememberedChildren, kMaxRememberedChildren) + kMostChildren;
  remembered.reserve(mostRemembered);
  keptIds.reserve(mostRemembered);
  int generationCount = 0;
  int matrixCount = 0;
  bool succeeded = false;
  for (int depth = 0;; ++depth) {
    cache->advanceTo(depth);
    children->clear();
    pivoted.clear();
    records.clear();
    nextOrder.clear();
    remembered.clear();
    keptIds.clear();
    expansions.assign(static_cast<std::size_t>(parents->size()), Expansion{});
    // The expanded tableau of number id: held, or rebuilt from the pivot records.
    auto parentTableau = [&](int id) -> TableauView {
      if (!parents->holds(id)) return cache->tableauOf(depth, id).view();
      return parents->view(id);
    };
    // A generation that ends past a limit gives up (unless a child succeeds first), so once
    // that is certain its children need only be tested, not kept.
    bool keepChildren = generationCount + 1 <= limits.maxGenerations;
    int feasibleParent = kNotExpanded;
    int feasibleCol = 0;
    int feasibleRow = 0;
    for (std::size_t member = 0; member < order.size() && !succeeded; ++member) {
      const int id = order[member];
      const ChildOutcome* first;
      Expansion expansion = expansions[id];
      const int* kept;  // numbers of its kept children
      if (expansion.first != kNotExpanded) {
        first = remembered.data() + expansion.first;
        kept = keptIds.data() + expansion.keptFirst;
      } else {
        const bool remember = remembered.size() < limits.maxRememberedChildren;
        std::vector<ChildOutcome>& into = remember ? remembered : once;
        if (!remember) once.clear();
        const std::size_t start = into.size();
        const TableauView parent = parentTableau(id);
        const int* parentRowIds = parents->holds(id) ? parents->rowIdsOf(id) : nullptr;
        work->inheritedRowIds.fill(kNotLookedUp);
        PivotCandidates& choices = work->choices;
        const int hasColumns = selectEnteringColumns(parent.row(objectiveRow), lastCol, choices);
        const int hasRows = selectPivotRows(parent, choices);
        // The first complementary child ends the search, so no child after it is made.
        bool complementary = false;
        if (hasColumns == 1 && hasRows == 1) {
          for (int k = 1; k <= choices.numCandCols && !complementary; ++k) {
            if (choices.colHasRow[k] != 1) continue;
            for (int t = 1; t <= choices.numCandRows[k] && !complementary; ++t) {
              const int col = choices.candCols[k];
              const int row = choices.candRows[k][t];
              ChildOutcome outcome{0.0, 0, static_cast<std::int16_t>(col),
                                   static_cast<std::int16_t>(row), ChildKind::kDropped};
              // The child is tested on its right-hand sides, computed as its pivot would
              // leave them; it is only pivoted whole when it is kept.
              outcome.value = pivotedRightHandSide(parent, objectiveRow, col, row);
              phaseOneValue = outcome.value;
              if (phaseOneDone() == 1) {
                readChild(*this, parent, col, row, *work, work->trial, count);
                complementary = m == 0 || isComplementary(work->trial, n, m);
                outcome.kind = complementary ? ChildKind::kComplementary : ChildKind::kFeasible;
              } else if (outcome.value < 0 && keepChildren) {
                outcome.kind = ChildKind::kKept;
                TableauSet::Added added{0, true};
                if (children->canHold()) {
                  added =
                      addChild(parent, parentRowIds, *parents, col, row, *work, *children, pivoted);
                } else {
                  added.id = children->addUnheld();
                }
                if (added.isNew) {
                  records.push_back(ChildRecord{id, outcome.col, outcome.row});
                }
                outcome.id = added.id;
              }
              into.push_back(outcome);
            }
          }
        }
        first = into.data() + start;
        std::vector<int>& keptInto = remember ? keptIds : onceKept;
        if (!remember) onceKept.clear();
        expansion = summarise(first, static_cast<int>(into.size() - start), keptInto);
        expansion.first = static_cast<int>(start);
        if (remember) expansions[id] = expansion;
        kept = keptInto.data() + expansion.keptFirst;
      }
      const int size = expansion.size;
      if (!expansion.complementary && matrixCount + size <= limits.maxMatrices) {
        matrixCount += size;
        if (size > 0) phaseOneValue = first[size - 1].value;
        if (expansion.lastFeasible != kNoFeasibleChild) {
          feasibleParent = id;
          feasibleCol = first[expansion.lastFeasible].col;
          feasibleRow = first[expansion.lastFeasible].row;
        }
        if (keepChildren) {
          nextOrder.insert(nextOrder.end(), kept, kept + expansion.keptCount);
        }
        continue;
      }
      for (int c = 0; c < size; ++c) {
        const ChildOutcome& outcome = first[c];
        ++matrixCount;
        if (matrixCount > limits.maxMatrices) keepChildren = false;
        phaseOneValue = outcome.value;
        if (outcome.kind == ChildKind::kFeasible || outcome.kind == ChildKind::kComplementary) {
          feasibleParent = id;
          feasibleCol = outcome.col;
          feasibleRow = outcome.row;
          if (outcome.kind == ChildKind::kComplementary) {
            succeeded = true;
            break;
          }
        } else if (outcome.kind == ChildKind::kKept && keepChildren) {
          nextOrder.push_back(outcome.id);
        }
      }
    }
    // Every feasible child overwrites the read-out, so only the generation's last one counts.
    if (feasibleParent != kNotExpanded) {
      readChild(*this, parentTableau(feasibleParent), feasibleCol, feasibleRow, *work, x, count);
    }
    if (succeeded) {
      report.status = SearchStatus::kComplementary;
      break;
    }
    ++generationCount;
    if (generationCount > limits.maxGenerations || matrixCount > limits.maxMatrices) {
      report.status = SearchStatus::kGaveUp;
      break;
    }
    if (nextOrder.empty()) break;
    generations.push_back(std::move(records));
    records = std::vector<ChildRecord>();
    std::swap(parents, children);
    std::swap(order, nextOrder);
  }
  report.matrixCount = matrixCount;
  report.generationCount = generationCount;
  return report;
}

}  // namespace shipopt
