#include "ship/ship_model.h"

#include <cmath>

namespace shipopt {

namespace {

constexpr double kSteelExponent = 1.6;              // steel weight ∝ L^1.6
constexpr double kDisplacementExponent = 2.0 / 3;   // Admiralty law: power ∝ Δ^(2/3) V^3
constexpr double kSpeedExponent = 3.0;
constexpr double kKnotInMetresPerSecond = 0.5144;
constexpr double kGravity = 9.81;                   // m/s²
constexpr double kMaxFullness = 0.15;               // Cb · B / L
// Watson–Gilfillan estimate of the block coefficient: 0.7 + 0.125 atan((23 − 100 Fn) / 4)
constexpr double kWatsonBase = 0.7;
constexpr double kWatsonSlope = 0.125;
constexpr double kWatsonCentre = 23.0;
constexpr double kWatsonFroudeScale = 100.0;
constexpr double kWatsonWidth = 4.0;

// The functions of the design are written for double and Dual alike: the unqualified pow,
// sqrt and atan find std's for a double and dual.h's for a Dual.
using std::atan;
using std::pow;
using std::sqrt;

template <class T>
T froudeNumberOf(double speed, const T& length) {
  return (speed * kKnotInMetresPerSecond) / sqrt(kGravity * length);
}

template <class T>
T watsonGilfillan(const T& froudeNumber) {
  return atan((kWatsonCentre - kWatsonFroudeScale * froudeNumber) / kWatsonWidth) *
             kWatsonSlope +
         kWatsonBase;
}

}  // namespace

ShipModel::ShipModel(const ShipData& shipData) : data(shipData) {
  const ReferenceShip& ref = data.referenceShip;
  const Requirements& req = data.requirements;
  serviceSpeed = req.serviceSpeed;
  waterDensity = req.waterDensity;
  froudeNumber = froudeNumberOf(serviceSpeed, ref.length);
  requiredDeadweight = req.deadweight;
  requiredCapacity = req.capacity;
  steelCostRate = ref.steelCostRate;
  steelWeightCoefficient =
      ref.steelWeight / (std::pow(ref.length, kSteelExponent) * (ref.breadth + ref.depth));
  outfitCostRate = ref.outfitCostRate;
  outfitWeightCoefficient = ref.outfitWeight / (ref.length * ref.breadth);
  machineryCostRate = ref.machineryCostRate;
  machineryWeightPerPower = ref.machineryWeight / ref.power;
  capacityCoefficient = ref.capacity / ((ref.length * ref.breadth) * ref.depth);
  minFreeboardRatio = ref.freeboard / ref.depth;
  displacementFactor =
      (ref.deadweight + ref.lightship) /
      ((((ref.length * ref.breadth) * ref.draught) * ref.blockCoefficient) * waterDensity);
  draught = req.draught;
  estimatedBlockCoefficient = watsonGilfillan(froudeNumber);
  referenceDisplacement = ref.deadweight + ref.lightship;
  speedPowerFactor = std::pow(serviceSpeed / ref.serviceSpeed, kSpeedExponent);
}

template <class T>
T ShipModel::machineryWeightCoefficient(const DesignOf<T>& x) const {
  const T& length = x[0];
  const T& breadth = x[1];
  const T& blockCoefficient = x[3];
  return (machineryWeightPerPower * data.referenceShip.power) /
         (pow(((length * breadth) * draught) * blockCoefficient, kDisplacementExponent) *
          std::pow(serviceSpeed, kSpeedExponent));
}

template <class T>
T ShipModel::steelCost(const DesignOf<T>& x) const {
  return (pow(x[0], kSteelExponent) * (steelCostRate * steelWeightCoefficient)) * (x[1] + x[2]);
}

template <class T>
T ShipModel::outfitCost(const DesignOf<T>& x) const {
  return ((outfitCostRate * outfitWeightCoefficient) * x[0]) * x[1];
}

double ShipModel::machineryCost() const {
  return (machineryCostRate * machineryWeightPerPower) * data.referenceShip.power;
}

template <class T>
T ShipModel::displacement(const DesignOf<T>& x) const {
  return ((((x[3] * waterDensity) * displacementFactor) * draught) * x[0]) * x[1];
}

template <class T>
T ShipModel::power(const DesignOf<T>& x) const {
  const double referencePower = data.referenceShip.power;
  if (data.model.machinery == MachineryLaw::kConstant) return T(referencePower);
  return referencePower *
         (pow(displacement(x) / referenceDisplacement, kDisplacementExponent) * speedPowerFactor);
}

template <class T>
T ShipModel::machineryWeight(const DesignOf<T>& x) const {
  return machineryWeightPerPower * power(x);
}

template <class T>
T ShipModel::machineryCost(const DesignOf<T>& x) const {
  if (data.model.machinery == MachineryLaw::kConstant) return T(machineryCost());
  return (machineryCostRate * machineryWeightPerPower) * power(x);
}

template <class T>
T ShipModel::froudeNumberAt(const DesignOf<T>& x) const {
  if (data.model.froudeLength == FroudeLength::kReference) return T(froudeNumber);
  return froudeNumberOf(serviceSpeed, x[0]);
}

template <class T>
T ShipModel::blockCoefficientLimit(const DesignOf<T>& x) const {
  if (data.model.froudeLength == FroudeLength::kReference) return T(estimatedBlockCoefficient);
  return watsonGilfillan(froudeNumberAt(x));
}

DerivedQuantities ShipModel::derived(const Design& x) const {
  const double length = x[0];
  const double breadth = x[1];
  const double depth = x[2];
  DerivedQuantities d;
  d.displacement = displacement(x);
  d.steelWeight = (std::pow(length, kSteelExponent) * steelWeightCoefficient) * (breadth + depth);
  d.outfitWeight = (outfitWeightCoefficient * length) * breadth;
  d.machineryWeight = machineryWeight(x);
  d.lightship = d.steelWeight + d.outfitWeight + d.machineryWeight;
  d.deadweight = d.displacement - d.lightship;
  d.capacity = ((capacityCoefficient * length) * breadth) * depth;
  d.freeboard = depth - draught;
  d.power = power(x);
  d.froudeNumber = froudeNumberAt(x);
  d.lengthBreadthRatio = length / breadth;
  d.breadthDepthRatio = breadth / depth;
  d.breadthDraughtRatio = breadth / draught;
  return d;
}

template <class T>
T ShipModel::objective(const DesignOf<T>& x) const {
  return (outfitCost(x) + machineryCost(x)) / steelCost(x) + 1;
}

CostSplit ShipModel::cost(const Design& x) const {
  return {steelCost(x), outfitCost(x), machineryCost(x)};
}

template <class T>
T ShipModel::buildingCost(const DesignOf<T>& x) const {
  return steelCost(x) + (outfitCost(x) + machineryCost(x));
}

template <class T>
T ShipModel::weightBalance(const DesignOf<T>& x) const {
  const T& length = x[0];
  const T& breadth = x[1];
  const T& depth = x[2];
  const T& blockCoefficient = x[3];
  const T weights =
      ((pow(length, kSteelExponent) * steelWeightCoefficient) * (breadth + depth) +
       requiredDeadweight) +
      (outfitWeightCoefficient * length) * breadth;
  // The constant law keeps its own arithmetic: the coefficient taken from the design and
  // multiplied back, which is 1281 t only up to rounding, and the classic runs depend on it.
  const T machinery =
      data.model.machinery == MachineryLaw::kConstant
          ? std::pow(serviceSpeed, kSpeedExponent) *
                (pow(((length * breadth) * draught) * blockCoefficient, kDisplacementExponent) *
                 machineryWeightCoefficient(x))
          : machineryWeight(x);
  return (machinery + weights) / displacement(x) - 1;
}

template <class T>
T ShipModel::capacityConstraint(const DesignOf<T>& x) const {
  return requiredCapacity / (((capacityCoefficient * x[0]) * x[1]) * x[2]) - 1;
}

template <class T>
T ShipModel::freeboardConstraint(const DesignOf<T>& x) const {
  return (draught / x[2] + minFreeboardRatio) - 1;
}

template <class T>
T ShipModel::fullnessConstraint(const DesignOf<T>& x) const {
  return (x[3] / (x[0] / x[1])) / kMaxFullness - 1;
}

template <class T>
T ShipModel::blockCoefficientConstraint(const DesignOf<T>& x) const {
  return 1 - blockCoefficientLimit(x) / x[3];
}

template <class T>
T ShipModel::constraint(int j, const DesignOf<T>& x) const {
  const DesignBounds& b = data.bounds;
  switch (j) {
    case 0:
      return weightBalance(x);
    case 1:
      return -weightBalance(x);
    case 2:
      return capacityConstraint(x);
    case 3:
      return freeboardConstraint(x);
    case 4:
      return fullnessConstraint(x);
    case 5:
      return blockCoefficientConstraint(x);
    case 6:
      return b.length.lower / x[0] - 1;
    case 7:
      return 1 - b.length.upper / x[0];
    case 8:
      return b.breadth.lower / x[1] - 1;
    case 9:
      return 1 - b.breadth.upper / x[1];
    case 10:
      return b.depth.lower / x[2] - 1;
    case 11:
      return 1 - b.depth.upper / x[2];
    case 12:
      return b.blockCoefficient.lower / x[3] - 1;
    case 13:
      return 1 - b.blockCoefficient.upper / x[3];
    default:
      return T(0.0);
  }
}

template <class T>
void ShipModel::constraints(const DesignOf<T>& x, std::array<T, kConstraintCount>& g) const {
  // The weight balance's two inequalities are one value and its negation, and the balance is
  // the dearest entry: evaluated once.
  g[0] = weightBalance(x);
  g[1] = -g[0];
  for (int j = 2; j < kConstraintCount; ++j) g[j] = constraint(j, x);
}

// The scalar types the model is evaluated in: values, and values with design derivatives.
#define SHIPOPT_SHIP_MODEL_INSTANCES(T)                                                       \
  template T ShipModel::objective(const DesignOf<T>&) const;                                  \
  template T ShipModel::buildingCost(const DesignOf<T>&) const;                               \
  template T ShipModel::constraint(int, const DesignOf<T>&) const;                            \
  template void ShipModel::constraints(const DesignOf<T>&, std::array<T, kConstraintCount>&)  \
      const;                                                                                  \
  template T ShipModel::steelCost(const DesignOf<T>&) const;                                  \
  template T ShipModel::outfitCost(const DesignOf<T>&) const;                                 \
  template T ShipModel::machineryCost(const DesignOf<T>&) const;                              \
  template T ShipModel::displacement(const DesignOf<T>&) const;                               \
  template T ShipModel::power(const DesignOf<T>&) const;                                      \
  template T ShipModel::machineryWeight(const DesignOf<T>&) const;                            \
  template T ShipModel::froudeNumberAt(const DesignOf<T>&) const;                             \
  template T ShipModel::blockCoefficientLimit(const DesignOf<T>&) const;                      \
  template T ShipModel::machineryWeightCoefficient(const DesignOf<T>&) const;                 \
  template T ShipModel::weightBalance(const DesignOf<T>&) const;                              \
  template T ShipModel::capacityConstraint(const DesignOf<T>&) const;                         \
  template T ShipModel::freeboardConstraint(const DesignOf<T>&) const;                        \
  template T ShipModel::fullnessConstraint(const DesignOf<T>&) const;                         \
  template T ShipModel::blockCoefficientConstraint(const DesignOf<T>&) const;

SHIPOPT_SHIP_MODEL_INSTANCES(double)
SHIPOPT_SHIP_MODEL_INSTANCES(DesignDual)
#undef SHIPOPT_SHIP_MODEL_INSTANCES

}  // namespace shipopt
