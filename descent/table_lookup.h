#ifndef SHIPOPT_DESCENT_TABLE_LOOKUP_H_
#define SHIPOPT_DESCENT_TABLE_LOOKUP_H_

#include <string_view>

#include "ship/ship_data_keys.h"

namespace shipopt::detail {

// The row of a strategy table whose `field` is `value`, or nullptr: a value outside the table
// (an enum cast from an int) finds none rather than some other row.
template <class Row, class Value>
const Row* rowWith(KeyList<Row> rows, Value Row::*field, Value value) {
  for (const Row& row : rows) {
    if (row.*field == value) return &row;
  }
  return nullptr;
}

// The row whose word is `name`, or nullptr.
template <class Row>
const Row* rowNamed(KeyList<Row> rows, std::string_view name) {
  for (const Row& row : rows) {
    if (name == row.name) return &row;
  }
  return nullptr;
}

}  // namespace shipopt::detail

#endif  // SHIPOPT_DESCENT_TABLE_LOOKUP_H_
