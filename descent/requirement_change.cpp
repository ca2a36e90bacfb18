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
// solve fails. Each value the search tries is from·e^(±s), positive and finite, and a bound is
// only ever widened, so no figure check can refuse it alone; whether the model stays finite
// throughout the bounds is left to the value the search ends at (acceptable()), which is the
// one a designer would write into the ship data: checking each trial took half its time.
class ViolationAlong {
 public:
  ViolationAlong(const ShipData& data, std::string key, const Design& near)
      : data_(data), key_(std::move(key)), near_(near) {}

  double at(double value) {
    const LeastViolation found = leastViolationFrom(ShipModel(with(value)), near_, kJustPossible);
    if (!found.solved) return std::numeric_limits<double>::quiet_NaN();
    // The next value starts from this one's answer, which moves little between them.
    near_ = found.design;
    return found.violation;
  }

  // The ship data with `key` at `value` pass every check a ship data file must.
  bool acceptable(double value) const { return shipDataProblem(with(value)).empty(); }

 private:
  ShipData with(double value) const {
    ShipData changed = data_;
    *figureAt(changed, key_) = value;
    return changed;
  }

  const ShipData& data_;
  std::string key_;
  Design near_;
};

// A step s of log v at which the ship is impossible, with its least violation there.
struct Sample {
  double step;
  double violation;
};

// Where the line through two samples reaches V = 0; NaN or infinite when they have one V.
double linearEnd(const Sample& before, const Sample& near) {
  return near.step +
         near.violation * (near.step - before.step) / (before.violation - near.violation);
}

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
  double v = std::numeric_limits<double>::quiet_NaN();
  if (sign == 0) {
    // the direction in which the least violation falls, if either
    const double down = violation.at(scaled(from, -1, kChangeFirstStep));
    const double up = violation.at(scaled(from, 1, kChangeFirstStep));
    if (down < least.violation && !(up < down)) {
      sign = -1;
      v = down;
    } else if (up < least.violation) {
      sign = 1;
      v = up;
    }
  } else {
    v = violation.at(scaled(from, sign, kChangeFirstStep));
  }
  // The two steps nearest the end at which the ship is still impossible, with their least
  // violations: V falls almost linearly there, and a line through them finds where it ends.
  Sample near{0.0, least.violation};
  Sample before = near;
  if (v > kJustPossible) near = {kChangeFirstStep, v};
  double s = kChangeFirstStep;
  while (sign != 0 && v > kJustPossible && s < kChangeRange) {
    // a quarter past where the line says V ends, or twice as far as before, if that is further
    s = std::min(std::max(2 * s, kChangeOvershoot * linearEnd(before, near)), kChangeRange);
    v = violation.at(scaled(from, sign, s));
    if (v > kJustPossible) {
      before = near;
      near = {s, v};
    }
  }
  // A NaN, a ship that cannot be, ends the search as one that found nothing.
  if (sign == 0 || !(v <= kJustPossible)) return change;
  double upper = s;  // the ship is possible at this step, and impossible at near.step
  bool halved = true;  // the last round at least halved the bracket
  while (upper - near.step > kChangeTolerance) {
    // Just past where the line says V ends, and then just short of it, so that a good guess
    // closes the bracket in two solves; a guess outside it, or a round that did not halve the
    // bracket, gives way to the middle (a NaN guess, from one sample, is outside).
    const double width = upper - near.step;
    const double guess = linearEnd(before, near);
    const double middle = (near.step + upper) / 2;
    const bool inside = halved && guess > near.step && guess < upper;
    for (const double trial : {inside ? std::min(guess + kChangeTolerance / 2, middle) : middle,
                               inside ? std::max(guess - kChangeTolerance / 2, near.step) : 0.0}) {
      if (!(trial > near.step && trial < upper)) continue;
      const double at = violation.at(scaled(from, sign, trial));
      if (at <= kJustPossible) {
        upper = trial;
      } else {
        before = near;
        near = {trial, at};
      }
    }
    halved = upper - near.step <= width / 2;
  }
  const double to = scaled(from, sign, upper);
  if (violation.acceptable(to)) change.to = to;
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
