#ifndef SHIPOPT_QP_GENERATION_TABLEAUX_H_
#define SHIPOPT_QP_GENERATION_TABLEAUX_H_

#include <array>
#include <memory>
#include <vector>

#include "qp/constants.h"
#include "qp/path_cache.h"
#include "qp/pivoted_row_table.h"
#include "qp/search_report.h"
#include "qp/tableau.h"
#include "qp/tableau_set.h"

namespace shipopt::detail {

// The distinct tableaux of the generation being expanded (the parents) and of the next one
// (the children), numbered in the order they are met. All orders of the same tied pivots lead
// to the same tableau, so a generation holds far fewer distinct tableaux than it has members.
// Each set holds its tableaux whole, sharing rows, until its byte budget
// (SearchLimits::heldTableauBytes) could be passed by one more; past that a tableau gets a
// number of its own and is rebuilt from its pivot record whenever it is expanded. The
// changed rows of the children are remembered by their pivot up to
// SearchLimits::maxPivotedRows. Neither cap changes a tableau, only how fast it is had.
class GenerationTableaux {
 public:
  // The root is the initial tableau, as the search expands it (rows turned round).
  GenerationTableaux(const SearchLimits& limits, const Tableau& initial);
  GenerationTableaux(const GenerationTableaux&) = delete;
  GenerationTableaux& operator=(const GenerationTableaux&) = delete;

  // Starts expanding generation `depth` (0: the root alone): no child yet.
  void startGeneration(int depth);
  int parentCount() const { return parents_->size(); }
  // The expanded tableau of parent `id`: held, or rebuilt from the records. Valid until the
  // next call to parent or startChildren.
  TableauView parent(int id);

  // Starts the children of parent `id`, whose expanded tableau is returned (valid until the
  // next call to parent or startChildren).
  const TableauView& startChildren(int id);
  // The number in the next generation of the started parent pivoted on (col, row): a tableau
  // met before keeps its number; a new one is recorded, and held when its set still can.
  int addChild(int col, int row);

  // The children become the parents of the next generation.
  void advance();

 private:
  TableauSet::Added addHeld(int col, int row);

  // generations_[g][id]: how tableau number id of generation g came from generation g − 1.
  std::vector<std::vector<ChildRecord>> generations_;
  PathCache cache_;
  std::unique_ptr<TableauSet> parents_;
  std::unique_ptr<TableauSet> children_;
  PivotedRowTable pivoted_;
  std::vector<ChildRecord> records_;  // the children's, joining generations_ on advance
  int depth_ = 0;

  // The parent whose children are being added.
  int parentId_ = 0;
  TableauView parent_;
  const int* parentRowIds_ = nullptr;  // its row numbers when parents_ holds it, else null
  // inheritedRowIds_[r]: the number in the children's set of the parent's row r, or
  // kNotLookedUp; looked up once per parent, for the first child that keeps that row.
  std::array<int, kTableauCapacity> inheritedRowIds_{};
  std::array<int, kTableauCapacity> changedRows_{};
  std::array<int, kTableauCapacity> childRowIds_{};
  std::array<int, kTableauCapacity> childBasis_{};
  PivotedRowTable::Child child_;  // what the changed rows of a child share
};

}  // namespace shipopt::detail

#endif  // SHIPOPT_QP_GENERATION_TABLEAUX_H_
