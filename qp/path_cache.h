#ifndef SHIPOPT_QP_PATH_CACHE_H_
#define SHIPOPT_QP_PATH_CACHE_H_

#include <cstdint>
#include <memory>
#include <vector>

#include "qp/tableau.h"

namespace shipopt::detail {

// A child is its parent pivoted once, so each distinct tableau of a generation is recorded as
// the (parent, column, row) triple it came from; those that do not fit the memory held whole
// are rebuilt from these records.
struct ChildRecord {
  std::int32_t parent;  // its number in the previous generation; kNoParent for the root
  std::int16_t col;
  std::int16_t row;
};
constexpr std::int32_t kNoParent = -1;

// Rebuilds the tableaux of a generation, as they stand when expanded (rows with a negative
// right-hand side turned round), from the records of all generations so far. A generation's
// records are in the order of their parents, so consecutive tableaux share ancestors:
// the tableau of each depth is kept and only the part of the path that changed is pivoted
// again. Depths more than kWindow above the newest are kept only at multiples of kWindow,
// which bounds the memory of a long search.
class PathCache {
 public:
  static constexpr int kWindow = 32;

  // generations[g][id]: how tableau number id of generation g came from generation g − 1;
  // generation 0 is the root alone. The cache reads them as they grow.
  PathCache(const std::vector<std::vector<ChildRecord>>& generations, const Tableau& root);
  PathCache(const PathCache&) = delete;
  PathCache& operator=(const PathCache&) = delete;

  // Releases the depths that a search now at `depth` no longer keeps.
  void advanceTo(int depth);
  // The expanded tableau of node `id` of generation `depth`; valid until the next call.
  Tableau& tableauOf(int depth, int id);
  // Depths whose tableau is held: some kWindow + depth / kWindow, however deep the search.
  int depthsHeld() const;

 private:
  static constexpr int kNotHeld = -1;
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

}  // namespace shipopt::detail

#endif  // SHIPOPT_QP_PATH_CACHE_H_
