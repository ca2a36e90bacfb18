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

constexpr int kNoBound = -1;

// The least violation of the ship with `key` at `value`, from the design `near`; NaN where the
// solve fails. Each value the search tries is from·e^(±s), positive and finite, and a bound is
// only ever widened, so no figure check can refuse it alone; whether the model stays finite
// throughout the bounds is left to the value the search ends at (acceptable()), which is the
// one a designer would write into the ship data: checking each trial took half its time.
class ViolationAlong {
 public:
  // `bound`: the bound constraint j that `key` sets, or kNoBound for a requirement.
  ViolationAlong(const ShipData& data, std::string key, int bound, const Design& near)
      : data_(data), key_(std::move(key)), bound_(bound), near_(near) {}

  // V at `value`, and its slope dV/d(log v) there (NaN where the ship is possible).
  std::pair<double, double> at(double value) {
    const LeastViolation found = solver_.from(ShipModel(with(value)), near_, kJustPossible);
    constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
    if (!found.solved) return {kNone, kNone};
    // The next value starts from this one's answer, which moves little between them.
    near_ = found.design;
    return {found.violation, found.violation > kJustPossible ? slope(found, value) : kNone};
  }

  // dV/d(log v) at the answer `found` of the ship with `key` at `value`, by the envelope
  // theorem: the multipliers times how the key moves each constraint at the answer's design,
  // which for a requirement is a forward difference of the constraints in log v there.
  double slope(const LeastViolation& found, double value) const {
    if (bound_ != kNoBound) {
      const bool lower = (bound_ - kFirstBoundConstraint) % 2 == 0;
      return (lower ? 1.0 : -1.0) * found.multipliers[bound_] * value;
    }
    ConstraintValues moved{};
    ShipModel(with(value * std::exp(kChangeSlopeStep))).constraints(found.design, moved);
    double sum = 0.0;
    for (int j = 0; j < kFirstBoundConstraint; ++j) {
      sum += found.multipliers[j] * (moved[j] - found.constraints[j]);
    }
    return sum / kChangeSlopeStep;
  }

  // Whether the requirement moves any of the requirements that hold the least violation at the
  // answer `found` of the ship with `key` at `value` (g_j = V there): one that moves only
  // slack requirements cannot lower V either way, since the answer's design then stays the
  // least at every nearby value.
  bool movesHeld(const LeastViolation& found, double value) const {
    ConstraintValues moved{};
    ShipModel(with(value * std::exp(kChangeSlopeStep))).constraints(found.design, moved);
    bool any = false;
    for (int j = 0; j < kFirstBoundConstraint; ++j) {
      const bool held = !(found.constraints[j] < found.violation - kActiveTolerance);
      any = any || (held && moved[j] != found.constraints[j]);
    }
    return any;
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
  int bound_;
  Design near_;
  LeastViolationSolver solver_;
};

// How far either side of a line's end the search tries: the two sides together within the
// tolerance, with room for the rounding of the steps.
constexpr double kPastEnd = 0.4 * kChangeTolerance;

// A step s of log v at which the ship is impossible, with its least violation there and the
// slope dV/ds (NaN where unknown).
struct Sample {
  double step;
  double violation;
  double slope;
};

// Where V reaches 0 followed from `near` along its slope, or along the line through `before`
// and `near` where the slope is unknown or does not fall; NaN or infinite where neither leads.
double endFrom(const Sample& before, const Sample& near) {
  if (near.slope < 0) return near.step - near.violation / near.slope;
  return near.step +
         near.violation * (near.step - before.step) / (before.violation - near.violation);
}

// The value that step s ≥ 0 of log v reaches from `from` in the direction `sign`.
double scaled(double from, int sign, double s) { return from * std::exp(sign * s); }

RequirementChange changeOf(const ShipData& data, const LeastViolation& least,
                           const std::string& key, int bound, int knownSign) {
  ShipData figures = data;
  RequirementChange change;
  change.key = key;
  change.from = *figureAt(figures, key);
  change.unit = shipDataUnit(key);
  ViolationAlong violation(data, key, bound, least.design);
  const double from = change.from;
  // A requirement moves the way its slope falls; a bound is widened.
  const double slope = violation.slope(least, from);
  int sign = knownSign;
  if (sign == 0 && slope != 0) sign = slope < 0 ? 1 : -1;
  if (sign == 0 && !violation.movesHeld(least, from)) return change;
  constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
  // The two steps nearest the end at which the ship is still impossible, with their least
  // violations and slopes: V falls almost linearly there, and its slope, or a line through
  // them, finds where it ends.
  Sample near{0.0, least.violation, sign * slope};
  Sample before = near;
  double s = 0.0;
  double v = least.violation;
  // With no slope to lead, a first step shows the direction in which V falls, if either.
  if (sign == 0 || !(near.slope < 0)) {
    s = kChangeFirstStep;
    std::pair<double, double> first{kNone, kNone};
    if (sign == 0) {
      const std::pair<double, double> down = violation.at(scaled(from, -1, s));
      const std::pair<double, double> up = violation.at(scaled(from, 1, s));
      if (down.first < least.violation && !(up.first < down.first)) {
        sign = -1;
        first = down;
      } else if (up.first < least.violation) {
        sign = 1;
        first = up;
      }
    } else {
      first = violation.at(scaled(from, sign, s));
    }
    v = first.first;
    if (v > kJustPossible) near = {s, v, sign * first.second};
  }
  int lines = 0;  // steps taken to where the slope or line ends
  while (sign != 0 && v > kJustPossible && s < kChangeRange) {
    // Just past where the slope or line says V ends: V bends up towards its end, so this is
    // usually a step still short of it and nearer than the last, from which the next misses
    // by far less (Newton's convergence, a secant's without a slope), and past the end by less
    // than half the tolerance once the guess is that good, which then closes the bracket in
    // one more solve. Where nothing leads, or the guesses have not come in, a quarter past the
    // guess or twice as far as before.
    const double end = endFrom(before, near);
    if (end > near.step && lines < kChangeLines) {
      s = end + kPastEnd;
      ++lines;
    } else {
      s = std::max({2 * s, kChangeFirstStep, kChangeOvershoot * end});
    }
    s = std::min(s, kChangeRange);
    const std::pair<double, double> at = violation.at(scaled(from, sign, s));
    v = at.first;
    if (v > kJustPossible) {
      before = near;
      near = {s, v, sign * at.second};
    }
  }
  // A NaN, a ship that cannot be, ends the search as one that found nothing.
  if (sign == 0 || !(v <= kJustPossible)) return change;
  double upper = s;  // the ship is possible at this step, and impossible at near.step
  bool halved = true;  // the last round at least halved the bracket
  while (upper - near.step > kChangeTolerance) {
    // Just past where the slope or line says V ends, and then just short of it, so that a good
    // guess closes the bracket in two solves; a guess outside it, or a round that did not
    // halve the bracket, gives way to the middle (a NaN guess, from one sample, is outside).
    const double width = upper - near.step;
    const double guess = endFrom(before, near);
    const double middle = (near.step + upper) / 2;
    const bool inside = halved && guess > near.step && guess < upper;
    for (const double trial : {inside ? guess + kPastEnd : middle,
                               inside ? std::max(guess - kPastEnd, near.step) : 0.0}) {
      if (!(trial > near.step && trial < upper)) continue;
      const std::pair<double, double> at = violation.at(scaled(from, sign, trial));
      if (at.first <= kJustPossible) {
        upper = trial;
      } else {
        before = near;
        near = {trial, at.first, sign * at.second};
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
  for (const char* key : kRequirementKeys) {
    changes.push_back(changeOf(data, least, key, kNoBound, 0));
  }
  const std::vector<std::string> keys = requirementChangeKeys();
  const std::size_t firstBound = std::size(kRequirementKeys);
  for (int j = kFirstBoundConstraint; j < kConstraintCount; ++j) {
    if (!(std::fabs(least.constraints[j]) <= kActiveTolerance)) continue;
    // A bound binds: widening it (a lower bound down, an upper one up) can only help.
    const bool lowerBound = (j - kFirstBoundConstraint) % 2 == 0;
    changes.push_back(changeOf(data, least, keys[firstBound + (j - kFirstBoundConstraint)], j,
                               lowerBound ? -1 : 1));
  }
  return changes;
}

}  // namespace shipopt::detail
