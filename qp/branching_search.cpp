#include "qp/branching_search.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "format/formatted_stream.h"
#include "qp/generation_tableaux.h"
#include "qp/qp_subproblem.h"
#include "qp/remembered_children.h"
#include "qp/search_budget.h"

namespace shipopt::detail {

namespace {

constexpr int kDumpPrecision = 4;
constexpr int kDumpWidth = 8;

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

// The read-out of a generation comes from the last feasible child it meets: each feasible
// child overwrites it, so only the last one counts.
struct FeasibleChild {
  static constexpr int kNone = -1;
  int parent = kNone;  // its parent's number in the generation
  int col = 0;
  int row = 0;
};

// A breadth-first search of the Phase-I tableaux: every member of a generation, in the order
// met, is pivoted on every tied entering column and pivot row; a child that is Phase-I
// feasible and complementary ends the search, one that is still infeasible is kept for the
// next generation, and the others are dropped. Where the tableaux live and which children
// are remembered is GenerationTableaux's and RememberedChildren's business; this class only
// decides what is pivoted, what a child came to and what is queued.
class BranchingSearch {
 public:
  BranchingSearch(KktSystem& kkt, const SearchLimits& limits, const Tableau& initial, int n,
                  int m, std::size_t xSize);

  // x: the read-out of the last feasible child, left as it was when none was met.
  SearchStatus run(std::vector<double>& x);
  int matrixCount() const { return budget_.matrixCount(); }
  int generationCount() const { return budget_.generationCount(); }

 private:
  // Expands every member of generation `depth` and reads out its last feasible child into x;
  // true when a complementary child ended it.
  bool searchGeneration(int depth, std::vector<double>& x);
  // The children of parent `id`, made now and remembered where the memory allows.
  ChildList expand(int id);
  void makeChildren(const TableauView& parent);
  ChildOutcome tryPivot(const TableauView& parent, int col, int row);
  // Counts the children of member `id`, notes the feasible ones and queues the kept ones;
  // true when one of them is complementary.
  bool takeChildren(int id, const ChildList& children);
  void noteFeasible(int id, const ChildOutcome& outcome);
  // The read-out of `parent` pivoted on (col, row), from the right-hand sides its pivot would
  // leave, without pivoting.
  void readChild(const TableauView& parent, int col, int row, std::vector<double>& x);

  KktSystem& kkt_;
  const int n_;
  const int m_;
  const int count_;  // entries of the read-out after x[0]: 2 (n + m)
  const int objectiveRow_;
  const int lastCol_;
  GenerationTableaux tableaux_;
  RememberedChildren remembered_;
  SearchBudget budget_;
  // The members of this generation and of the next, by number, in the order the search
  // meets them; each number is expanded once, its repetitions replay its children.
  std::vector<int> order_ = {0};
  std::vector<int> nextOrder_;
  FeasibleChild feasible_;

  PivotCandidates choices_;
  std::array<int, kTableauCapacity> childBasis_{};
  std::array<double, kTableauCapacity> childRhs_{};
  std::vector<double> trial_;  // read-out of a feasible child under test
};

BranchingSearch::BranchingSearch(KktSystem& kkt, const SearchLimits& limits,
                                 const Tableau& initial, int n, int m, std::size_t xSize)
    : kkt_(kkt),
      n_(n),
      m_(m),
      count_(2 * (n + m)),
      objectiveRow_(initial.lastRow),
      lastCol_(initial.lastCol),
      tableaux_(limits, initial),
      remembered_(limits.maxRememberedChildren),
      budget_(limits),
      trial_(xSize, 0.0) {
  // Reserved once at their largest likely size, so that they never grow by copying into
  // fresh pages: a generation has at most some maxMatrices members.
  const std::size_t mostMembers =
      std::min<std::size_t>(static_cast<std::size_t>(limits.maxMatrices), kMaxMatrices) +
      kMostChildren;
  order_.reserve(mostMembers);
  nextOrder_.reserve(mostMembers);
}

SearchStatus BranchingSearch::run(std::vector<double>& x) {
  SearchStatus status = SearchStatus::kExhausted;
  for (int depth = 0;; ++depth) {
    if (searchGeneration(depth, x)) {
      status = SearchStatus::kComplementary;
      break;
    }
    if (budget_.completeGeneration()) {
      status = SearchStatus::kGaveUp;
      break;
    }
    if (nextOrder_.empty()) break;
    tableaux_.advance();
    std::swap(order_, nextOrder_);
  }
  return status;
}

bool BranchingSearch::searchGeneration(int depth, std::vector<double>& x) {
  tableaux_.startGeneration(depth);
  remembered_.startGeneration(tableaux_.parentCount());
  budget_.startGeneration();
  nextOrder_.clear();
  feasible_ = FeasibleChild{};
  bool succeeded = false;
  for (std::size_t member = 0; member < order_.size() && !succeeded; ++member) {
    const int id = order_[member];
    const ChildList children = remembered_.remembers(id) ? remembered_.childrenOf(id) : expand(id);
    succeeded = takeChildren(id, children);
  }
  if (feasible_.parent != FeasibleChild::kNone) {
    readChild(tableaux_.parent(feasible_.parent), feasible_.col, feasible_.row, x);
  }
  return succeeded;
}

ChildList BranchingSearch::expand(int id) {
  remembered_.open();
  const TableauView& parent = tableaux_.startChildren(id);
  const int hasColumns = selectEnteringColumns(parent.row(objectiveRow_), lastCol_, choices_);
  const int hasRows = selectPivotRows(parent, choices_);
  if (hasColumns == 1 && hasRows == 1) makeChildren(parent);
  return remembered_.close(id);
}

void BranchingSearch::makeChildren(const TableauView& parent) {
  // The first complementary child ends the search, so no child after it is made.
  bool complementary = false;
  for (int k = 1; k <= choices_.numCandCols && !complementary; ++k) {
    if (choices_.colHasRow[k] != 1) continue;
    for (int t = 1; t <= choices_.numCandRows[k] && !complementary; ++t) {
      const ChildOutcome outcome = tryPivot(parent, choices_.candCols[k], choices_.candRows[k][t]);
      remembered_.add(outcome);
      complementary = outcome.kind == ChildKind::kComplementary;
    }
  }
}

ChildOutcome BranchingSearch::tryPivot(const TableauView& parent, int col, int row) {
  ChildOutcome outcome{0.0, 0, static_cast<std::int16_t>(col), static_cast<std::int16_t>(row),
                       ChildKind::kDropped};
  // The child is tested on its right-hand sides, computed as its pivot would leave them; it
  // is only pivoted whole when it is kept.
  outcome.value = pivotedRightHandSide(parent, objectiveRow_, col, row);
  kkt_.phaseOneValue = outcome.value;
  if (kkt_.phaseOneDone() == 1) {
    readChild(parent, col, row, trial_);
    const bool complementary = m_ == 0 || isComplementary(trial_, n_, m_);
    outcome.kind = complementary ? ChildKind::kComplementary : ChildKind::kFeasible;
  } else if (outcome.value < 0 && budget_.keepsChildren()) {
    outcome.kind = ChildKind::kKept;
    outcome.id = tableaux_.addChild(col, row);
  }
  return outcome;
}

bool BranchingSearch::takeChildren(int id, const ChildList& children) {
  const int size = children.size;
  if (!children.complementary && budget_.countWithinLimit(size)) {
    if (size > 0) kkt_.phaseOneValue = children.first[size - 1].value;
    if (children.lastFeasible != kNoFeasibleChild) {
      noteFeasible(id, children.first[children.lastFeasible]);
    }
    if (budget_.keepsChildren()) {
      nextOrder_.insert(nextOrder_.end(), children.kept, children.kept + children.keptCount);
    }
    return false;
  }
  // One by one: a complementary child ends the search, and past the pivot limit no more
  // children are kept.
  bool complementary = false;
  for (int c = 0; c < size && !complementary; ++c) {
    const ChildOutcome& outcome = children.first[c];
    budget_.countOne();
    kkt_.phaseOneValue = outcome.value;
    if (outcome.kind == ChildKind::kFeasible || outcome.kind == ChildKind::kComplementary) {
      noteFeasible(id, outcome);
      complementary = outcome.kind == ChildKind::kComplementary;
    } else if (outcome.kind == ChildKind::kKept && budget_.keepsChildren()) {
      nextOrder_.push_back(outcome.id);
    }
  }
  return complementary;
}

void BranchingSearch::noteFeasible(int id, const ChildOutcome& outcome) {
  feasible_.parent = id;
  feasible_.col = outcome.col;
  feasible_.row = outcome.row;
}

void BranchingSearch::readChild(const TableauView& parent, int col, int row,
                                std::vector<double>& x) {
  const int objectiveRow = parent.lastRow;
  childBasis_ = parent.basis;
  childBasis_[row] = col;
  for (int i = 1; i < objectiveRow; ++i) {
    childRhs_[i] = pivotedRightHandSide(parent, i, col, row);
  }
  readSolution(childBasis_, childRhs_, objectiveRow, x, count_);
}

}  // namespace

void presentInitialTableau(KktSystem& kkt,
                           const std::function<bool(const Tableau&)>& onInitialTableau,
                           Tableau& target, SearchReport& report) {
  kkt.buildPhaseOne(target);
  if (onInitialTableau) report.dumpFailed = !onInitialTableau(target);
}

SearchReport branchingSearch(KktSystem& kkt, const SearchLimits& limits,
                             const std::function<bool(const Tableau&)>& onInitialTableau,
                             std::vector<double>& x, int n, int m) {
  SearchReport report;
  Tableau initialTableau;
  presentInitialTableau(kkt, onInitialTableau, initialTableau, report);
  // Kept off the stack: the candidate lists alone are some 11 kB.
  auto search = std::make_unique<BranchingSearch>(kkt, limits, initialTableau, n, m, x.size());
  report.status = search->run(x);
  report.matrixCount = search->matrixCount();
  report.generationCount = search->generationCount();
  return report;
}

}  // namespace shipopt::detail
