#ifndef SHIPOPT_STUDY_GRID_H_
#define SHIPOPT_STUDY_GRID_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "study/case_table.h"

namespace shipopt::detail {

// One axis of a grid study: `count` values from `first` to `last`, evenly spaced, both ends
// included exactly.
struct GridAxis {
  CaseColumn column;  // a numeric study column: "requirements.deadweight", "gamma", …
  double first = 0.0;
  double last = 0.0;
  int count = 1;

  double value(int index) const;  // index from 0 to count − 1
};

// Why a text is no axis; its client words it in its own terms.
enum class GridFault {
  kNone,
  kNotKeyRange,     // not KEY=FIRST:LAST:COUNT
  kUnknownKey,      // KEY names no study column
  kNotNumeric,      // KEY's column takes no range of numbers
  kNotFinite,       // FIRST or LAST is no finite number
  kBadCount,        // COUNT is no whole number from 1 up
  kUnequalSingle,   // COUNT 1 with FIRST unlike LAST
};

struct GridAxisParse {
  GridFault fault = GridFault::kNone;
  std::string key;  // the key as given, blanks trimmed, once the text has an '='
  GridAxis axis;    // when there is no fault

  bool ok() const { return fault == GridFault::kNone; }
};

// "table.key=first:last:count"; any numeric study column may stand for table.key.
GridAxisParse parseGridAxis(std::string_view text,
                            const ShipDataKeyCheck& isShipKey = isShipDataKey);

// The points of a grid are the product of its axes, numbered with the first axis slowest (as
// nested loops in the order the axes are given): point p has on the last axis the index
// p mod count, and so on leftwards. No axes make one point, of no values.
std::size_t gridPointCount(const std::vector<GridAxis>& axes);
// The axis values of point `point`, one per axis, as fields for caseFromFields.
std::vector<CsvField> gridPointFields(const std::vector<GridAxis>& axes, std::size_t point);

}  // namespace shipopt::detail

#endif  // SHIPOPT_STUDY_GRID_H_
