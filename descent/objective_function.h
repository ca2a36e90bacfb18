#ifndef SHIPOPT_DESCENT_OBJECTIVE_FUNCTION_H_
#define SHIPOPT_DESCENT_OBJECTIVE_FUNCTION_H_

#include "descent/options.h"
#include "ship/ship_model.h"

namespace shipopt::detail {

// The f(x) that the descent minimises:
//   kCostRatio     (outfit + machinery) / steel + 1, the model's own objective;
//   kBuildingCost  building cost / building cost of the reference ship (the model at the
//                  reference ship's L, B, D, Cb, at the design draught), so that f ≈ 1 and the
//                  penalty, γ and the tolerances mean for it what they mean for the ratio;
//   kFreightRate   required freight rate / that of the reference ship, the same way.
struct ObjectiveFunction {
  ObjectiveFunction(const ShipModel& model, Objective kind);

  // For a double or a DesignDual design (ship_model.h), as the model is.
  template <class T = double>
  T operator()(const ShipModel::DesignOf<T>& x) const {
    if (kind == Objective::kBuildingCost) return model->buildingCost(x) / referenceCost;
    if (kind == Objective::kFreightRate) return model->freightRate(x) / referenceFreightRate;
    return model->objective(x);
  }
  // The same at a design whose powers (ShipModel::powersAt) the caller has taken.
  template <class T = double>
  T operator()(const ShipModel::DesignOf<T>& x, const ShipModel::PowersOf<T>& p) const {
    if (kind == Objective::kBuildingCost) return model->buildingCost(x, p) / referenceCost;
    if (kind == Objective::kFreightRate) {
      return model->serviceYear(x, p).freightRate / referenceFreightRate;
    }
    return model->objective(x, p);
  }

  const ShipModel* model;
  Objective kind;
  double referenceCost;         // the divisor of kBuildingCost
  double referenceFreightRate;  // the divisor of kFreightRate
};

// Whether a run's results show the design's year in service: when its data asks for it or
// its objective is priced by it.
bool showsServiceYear(const ShipData& data, Objective objective);

}  // namespace shipopt::detail

#endif  // SHIPOPT_DESCENT_OBJECTIVE_FUNCTION_H_
