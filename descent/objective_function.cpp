#include "descent/objective_function.h"

namespace shipopt::detail {

ObjectiveFunction::ObjectiveFunction(const ShipModel& shipModel, Objective objective)
    : model(&shipModel), kind(objective) {
  const ReferenceShip& ref = shipModel.data.referenceShip;
  const Design reference{ref.length, ref.breadth, ref.depth, ref.blockCoefficient};
  referenceCost = shipModel.cost(reference).building();
  // Only a freight-rate run divides by it; the others need not form the year in service.
  referenceFreightRate = objective == Objective::kFreightRate ? shipModel.freightRate(reference)
                                                              : 0.0;
}

bool showsServiceYear(const ShipData& data, Objective objective) {
  return data.serviceYear || objective == Objective::kFreightRate;
}

}  // namespace shipopt::detail
