/*
 * Turns the ship data's bounds into two arrays of limits at construction, which every later call
 * reads. Bound constraints run in pairs from kFirstBoundConstraint, the lower before the upper for
 * each variable, and the index arithmetic here rests on that order.
 */
#include "descent/design_box.h"

#include <limits>

namespace shipopt::detail {

DesignBox::DesignBox(const ShipData& data, int m) : m_(m) {
  const DesignBounds& b = data.bounds;
  const Bound* bounds[kDesignVariables] = {&b.length, &b.breadth, &b.depth, &b.blockCoefficient};
  constexpr double kNone = std::numeric_limits<double>::infinity();
  for (int i = 0; i < kDesignVariables; ++i) {
    const int lower = kFirstBoundConstraint + 2 * i;
    // An infinite limit never clips or excludes a value. With kFirstBoundConstraint at 6, m = 7
    // keeps the length's lower bound alone.
    lower_[i] = lower < m ? bounds[i]->lower : -kNone;
    upper_[i] = lower + 1 < m ? bounds[i]->upper : kNone;
  }
}

void DesignBox::boundStep(QpData& data, const Design& x) const {
  for (int j = kFirstBoundConstraint; j < m_ && j < data.numCons; ++j) {
    const int i = variableOf(j);
    data.conRhs[j] = data.conGrad[i][j] * (boundOf(j) - x[i]);
  }
}

double DesignBox::boundOf(int j) const {
  const int i = variableOf(j);
  return (j - kFirstBoundConstraint) % 2 == 0 ? lower_[i] : upper_[i];
}

Design DesignBox::clipped(const Design& x) const {
  Design inside = x;
  for (int i = 0; i < kDesignVariables; ++i) {
    if (inside[i] < lower_[i]) {
      inside[i] = lower_[i];
    } else if (inside[i] > upper_[i]) {
      inside[i] = upper_[i];
    }
  }
  return inside;
}

bool DesignBox::contains(const Design& x) const {
  for (int i = 0; i < kDesignVariables; ++i) {
    // Written as a negated conjunction so that a NaN component counts as outside.
    if (!(x[i] >= lower_[i] && x[i] <= upper_[i])) return false;
  }
  return true;
}

}  // namespace shipopt::detail
