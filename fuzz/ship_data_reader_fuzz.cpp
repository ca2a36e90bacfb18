// Any bytes as a ship data file: the reader either accepts data that describe a ship, whose
// model is finite at every corner of the bounds, or refuses them with a message and keeps the
// built-in figures. Deep nesting, strings of every kind and control bytes must neither crash
// it nor overflow its stack. And the nesting scan that guards the TOML reader's stack never
// counts less than half the depth of the tree that the TOML reader builds from the text.
#include <toml++/toml.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "ship/model_range.h"
#include "ship/ship_data_file.h"
#include "ship/toml_nesting.h"

namespace {

// The data hold text (the currency) beside numbers, so they are compared as the file that
// writes each figure as the shortest text that reads back to its double: the same file, the
// same data.
bool sameData(const shipopt::ShipData& a, const shipopt::ShipData& b) {
  return shipopt::shipDataTemplate(a) == shipopt::shipDataTemplate(b);
}

// The depth of the deepest node below the root (a value of the root is at 1), by a walk of
// its own: the tree may be deeper than a recursion would be safe for.
int treeDepth(const toml::table& root) {
  int deepest = 0;
  std::vector<std::pair<const toml::node*, int>> pending = {{&root, 0}};
  while (!pending.empty()) {
    const auto [node, depth] = pending.back();
    pending.pop_back();
    if (depth > deepest) deepest = depth;
    if (const toml::table* table = node->as_table()) {
      for (const auto& entry : *table) pending.emplace_back(&entry.second, depth + 1);
    } else if (const toml::array* array = node->as_array()) {
      for (const toml::node& element : *array) pending.emplace_back(&element, depth + 1);
    }
  }
  return deepest;
}

// The deepest nesting the scan counts: the least limit it finds nothing deeper than.
int scannedDepth(std::string_view text) {
  int low = 0;
  int high = shipopt::detail::kMaxTomlNesting;
  while (low < high) {
    const int middle = (low + high) / 2;
    if (shipopt::detail::lineNestedDeeperThan(text, middle) == 0) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  return low;
}

void checkNestingScan(std::string_view text) {
  if (shipopt::detail::lineNestedDeeperThan(text) != 0) return;
  toml::table root;
  try {
    root = toml::parse(text);
  } catch (const toml::parse_error&) {
    return;
  }
  if (treeDepth(root) > 2 * scannedDepth(text)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  checkNestingScan(text);
  const shipopt::ShipDataLoad load = shipopt::parseShipData(text, "ship.toml");
  if (load.ok) {
    if (!shipopt::detail::shipDataProblem(load.data).empty()) std::abort();
    if (!shipopt::detail::modelRangeFault(load.data).why.empty()) std::abort();
  } else {
    if (load.message.rfind("ship.toml:", 0) != 0) std::abort();
    if (!sameData(load.data, shipopt::ShipData{})) std::abort();
  }
  return 0;
}
