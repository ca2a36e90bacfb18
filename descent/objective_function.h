#ifndef SHIPOPT_DESCENT_OBJECTIVE_FUNCTION_H_
#define SHIPOPT_DESCENT_OBJECTIVE_FUNCTION_H_

#include "descent/options.h"
#include "ship/ship_model.h"

namespace shipopt::detail {

// The f(x) that the descent minimises:
//   kCostRatio     (outfit + machinery) / steel + 1, the model's own objective;
//   kBuildingCost  building cost / building cost of the reference ship (the model at the
//                  reference ship's L, B, D, Cb, at the design draught), so that f ≈ 1 and the
//                  penalty, γ and the tolerances mean for it what they mean for the ratio.
struct ObjectiveFunction {
  ObjectiveFunction(const ShipModel& model, Objective kind);

  // For a double or a DesignDual design (ship_model.h), as the model is.
  template <class T = double>
  T operator()(const ShipModel::DesignOf<T>& x) const {
    if (kind == Objective::kBuildingCost) return model->buildingCost(x) / referenceCost;
    return model->objective(x);
  }

  const ShipModel* model;
  Objective kind;
  double referenceCost;  // the divisor of kBuildingCost
};

}  // namespace shipopt::detail

#endif  // SHIPOPT_DESCENT_OBJECTIVE_FUNCTION_H_
