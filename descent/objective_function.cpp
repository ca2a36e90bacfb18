/*
 * Computes the reference ship's building cost once, at construction, as the later divisor; the
 * model is held by pointer and must outlive this object.
 */
#include "descent/objective_function.h"

namespace shipopt::detail {

ObjectiveFunction::ObjectiveFunction(const ShipModel& shipModel, Objective objective)
    : model(&shipModel), kind(objective) {
  const ReferenceShip& ref = shipModel.data.referenceShip;
  referenceCost =
      shipModel.cost({ref.length, ref.breadth, ref.depth, ref.blockCoefficient}).building();
}

}  // namespace shipopt::detail
