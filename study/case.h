#ifndef SHIPOPT_STUDY_CASE_H_
#define SHIPOPT_STUDY_CASE_H_

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "ship/constraint_table.h"

namespace shipopt::detail {

constexpr int kNoStart = -1;         // Case::startIndex of a case without spread starts

// A value for one dotted ship-data key ("requirements.deadweight").
struct ShipDataSetting {
  std::string key;
  double value = 0.0;
};

// One case of a study: what it sets. An empty optional takes the default, which is the command
// line's option, else the built-in value.
struct Case {
  std::size_t row = 0;  // in the whole study, from 0; shards and result rows carry it
  int line = 0;         // of the case's record in its file, from 1; 0 for a grid point
  std::string label;    // the `case` column; empty when not given
  // Starting values: length, breadth, depth, block coefficient.
  std::array<std::optional<double>, kDesignVariables> start;
  std::optional<double> penalty;
  std::optional<double> gamma;
  std::optional<double> violationTolerance;
  std::optional<double> directionTolerance;
  std::optional<std::string> qp;  // method names, checked where they are turned into options
  std::optional<std::string> metric;
  std::optional<std::string> objective;
  std::optional<std::string> gradients;
  std::optional<int> maxPasses;
  std::optional<std::string> shipFile;
  std::vector<ShipDataSetting> shipData;  // in column order, applied after the ship file
  // Which of the spread starting designs this case runs (from 0), and that design as a point
  // of the unit cube, to be scaled onto the case's own bounds.
  int startIndex = kNoStart;
  std::array<double, kDesignVariables> unitStart{};
  // The input cells as written, one per input column of the study, for the result row.
  std::vector<std::string> inputs;
  // Why the case cannot run ("NAME:LINE:COLUMN: ..."), empty when it can; a refused case still
  // gets its result row.
  std::string refusal;
};

}  // namespace shipopt::detail

#endif  // SHIPOPT_STUDY_CASE_H_
