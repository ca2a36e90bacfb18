#include "descent/requirement_change.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "descent/constants.h"
#include "ship/constraint_table.h"
#include "ship/ship_data_file.h"
#include "ship/ship_data_keys.h"

namespace shipopt::detail {

namespace {

constexpr const char* kRequirementKeys[] = {"requirements.deadweight", "requirements.capacity",
                                            "requirements.service_speed",
                                            "requirements.draught"};

// The least violation of the ship with `key` at `value`, from the design `near`; NaN where the
// value makes no ship or the solve fails.
class ViolationAlong {
 public:
  ViolationAlong(const ShipData& data, std::string key, const Design& near)
      : data_(data), key_(std::move(key)), near_(near) {}

  double at(double value) {
    ShipData changed = data_;
    *figureAt(changed, key_) = value;
    if (!shipDataProblem(changed).empty()) return std::numeric_limits<double>::quiet_NaN();
    const LeastViolation found = leastViolationFrom(ShipModel(changed), near_, kJustPossible);
    if (!found.solved) return std::numeric_limits<double>::quiet_NaN();
    // The next value starts from this one's answer, which moves little between them.
    near_ = found.design;
    return found.violation;
  }

 private:
  const ShipData& data_;
  std::string key_;
  Design near_;
};

// The value that step s ≥ 0 of log v reaches from `from` in the direction `sign`.
double scaled(double from, int sign, double s) { return from * std::exp(sign * s); }

RequirementChange changeOf(const ShipData& data, const LeastViolation& least,
                           const std::string& key, int knownSign) {
  ShipData figures = data;
  RequirementChange change;
  change.key = key;
  change.from = *figureAt(figures, key);
  change.unit = shipDataUnit(key);
  ViolationAlong violation(data, key, least.design);
  const double from = change.from;
  int sign = knownSign;
  double s = kChangeFirstStep;
  double v = std::numeric_limits<double>::quiet_NaN();
  if (sign == 0) {
    // the direction in which the least violation falls, if either
    const double down = violation.at(scaled(from, -1, s));
    const double up = violation.at(scaled(from, 1, s));
    if (down < least.violation && !(up < down)) {
      sign = -1;
      v = down;
    } else if (up < least.violation) {
      sign = 1;
      v = up;
    }
  } else {
    v = violation.at(scaled(from, sign, s));
  }
  double lower = 0.0;  // the ship is impossible at this step
  while (sign != 0 && v > kJustPossible && s < kChangeRange) {
    lower = s;
    s = std::min(2 * s, kChangeRange);
    v = violation.at(scaled(from, sign, s));
  }
  // A NaN, a ship that cannot be, ends the search as one that found nothing.
  if (sign == 0 || !(v <= kJustPossible)) return change;
  double upper = s;  // and possible at this one
  while (upper - lower > kChangeTolerance) {
    const double middle = (lower + upper) / 2;
    if (violation.at(scaled(from, sign, middle)) <= kJustPossible) {
      upper = middle;
    } else {
      lower = middle;
    }
  }
  change.to = scaled(from, sign, upper);
  return change;
}

}  // namespace

std::vector<std::string> requirementChangeKeys() {
  std::vector<std::string> keys(std::begin(kRequirementKeys), std::end(kRequirementKeys));
  for (const BoundKey& bound : boundKeys()) {
    for (std::string_view end : {kLowerSuffix, kUpperSuffix}) {
      keys.push_back(std::string(kBoundsTable) + "." + std::string(bound.name) + "." +
                     std::string(end));
    }
  }
  return keys;
}

std::vector<RequirementChange> requirementChanges(const ShipData& data,
                                                  const LeastViolation& least) {
  std::vector<RequirementChange> changes;
  for (const char* key : kRequirementKeys) changes.push_back(changeOf(data, least, key, 0));
  const std::vector<std::string> keys = requirementChangeKeys();
  const std::size_t firstBound = std::size(kRequirementKeys);
  for (int j = kFirstBoundConstraint; j < kConstraintCount; ++j) {
    if (!(std::fabs(least.constraints[j]) <= kActiveTolerance)) continue;
    // A bound binds: widening it (a lower bound down, an upper one up) can only help.
    const bool lowerBound = (j - kFirstBoundConstraint) % 2 == 0;
    changes.push_back(changeOf(data, least, keys[firstBound + (j - kFirstBoundConstraint)],
                               lowerBound ? -1 : 1));
  }
  return changes;
}

}  // namespace shipopt::detail
