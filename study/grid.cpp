/*
 * Parses an axis written as KEY=FIRST:LAST:COUNT and turns a point's number into one text field
 * per axis. Points count like the digits of a mixed-base number, the last axis changing fastest.
 * The fields have the shape of a CSV record's, so caseFromFields() can read them as well.
 */
#include "study/grid.h"

#include <cmath>

#include "study/number_text.h"

namespace shipopt::detail {

// Values are evenly spaced: from 10 to 20 with count 5, index 3 gives 10 + 10 / 4 * 3 = 17.5. The
// index runs from 0 to count − 1; with a count of 1 the first test returns, so there is no
// division by zero.
double GridAxis::value(int index) const {
  // The last value is `last` itself, not first plus a rounded sum of steps.
  if (index == count - 1) return last;
  const double span = last - first;
  if (std::isfinite(span)) return first + span / (count - 1) * index;
  // Ends of opposite signs near the largest double: their span overflows, but a weighted
  // sum of the two, each term no larger than its end, cannot.
  const double t = static_cast<double>(index) / (count - 1);
  return first * (1 - t) + last * t;
}

GridAxisParse parseGridAxis(std::string_view text, const ShipDataKeyCheck& isShipKey) {
  GridAxisParse parse;
  const auto refuse = [&](GridFault fault) {
    parse.fault = fault;
    return parse;
  };
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos) return refuse(GridFault::kNotKeyRange);
  const std::string_view key = trimBlanks(text.substr(0, equals));
  parse.key = std::string(key);
  if (!caseColumnFor(key, isShipKey, parse.axis.column)) return refuse(GridFault::kUnknownKey);
  // max_passes is numeric but takes whole numbers, which the values between two ends need not be.
  if (!isNumericColumn(parse.axis.column.kind) ||
      parse.axis.column.kind == CaseColumnKind::kMaxPasses) {
    return refuse(GridFault::kNotNumeric);
  }
  const std::string_view range = text.substr(equals + 1);
  const std::size_t colon1 = range.find(':');
  const std::size_t colon2 =
      colon1 == std::string_view::npos ? colon1 : range.find(':', colon1 + 1);
  // Exactly two colons are accepted; without a first one, colon2 is npos as well.
  if (colon2 == std::string_view::npos || range.find(':', colon2 + 1) != std::string_view::npos) {
    return refuse(GridFault::kNotKeyRange);
  }
  const auto first = parseFiniteNumber(range.substr(0, colon1));
  const auto last = parseFiniteNumber(range.substr(colon1 + 1, colon2 - colon1 - 1));
  const auto count = parseCount(range.substr(colon2 + 1));
  if (!first || !last) return refuse(GridFault::kNotFinite);
  if (!count || *count < 1) return refuse(GridFault::kBadCount);
  // A single value cannot stand for two different ends, as value() would return only `last`.
  if (*count == 1 && *first != *last) return refuse(GridFault::kUnequalSingle);
  parse.axis.first = *first;
  parse.axis.last = *last;
  parse.axis.count = *count;
  return parse;
}

// Without axes the product is 1: a single point that sets nothing.
std::size_t gridPointCount(const std::vector<GridAxis>& axes) {
  std::size_t points = 1;
  for (const GridAxis& axis : axes) points *= static_cast<std::size_t>(axis.count);
  return points;
}

std::vector<CsvField> gridPointFields(const std::vector<GridAxis>& axes, std::size_t point) {
  std::vector<CsvField> fields(axes.size());
  // With counts 2 and 3, point 4 gives index 4 % 3 = 1 on the last axis; 4 / 3 leaves 1, and 1 % 2
  // = 1 is the index on the first.
  for (std::size_t i = axes.size(); i-- > 0;) {
    const auto count = static_cast<std::size_t>(axes[i].count);
    fields[i].text = formatNumber(axes[i].value(static_cast<int>(point % count)));
    point /= count;
  }
  return fields;
}

}  // namespace shipopt::detail
