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

double froudeNumberOf(double speed, double length) {
  return (speed * kKnotInMetresPerSecond) / std::sqrt(kGravity * length);
}

double watsonGilfillan(double froudeNumber) {
  return std::atan((kWatsonCentre - kWatsonFroudeScale * froudeNumber) / kWatsonWidth) *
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

double ShipModel::machineryWeightCoefficient(const Design& x) const {
  const double length = x[0];
  const double breadth = x[1];
  const double blockCoefficient = x[3];
  return (machineryWeightPerPower * data.referenceShip.power) /
         (std::pow(((length * breadth) * draught) * blockCoefficient, kDisplacementExponent) *
          std::pow(serviceSpeed, kSpeedExponent));
}

double ShipModel::steelCost(const Design& x) const {
  return (std::pow(x[0], kSteelExponent) * (steelCostRate * steelWeightCoefficient)) *
         (x[1] + x[2]);
}

double ShipModel::outfitCost(const Design& x) const {
  return ((outfitCostRate * outfitWeightCoefficient) * x[0]) * x[1];
}

double ShipModel::machineryCost() const {
  return (machineryCostRate * machineryWeightPerPower) * data.referenceShip.power;
}

double ShipModel::displacement(const Design& x) const {
  return ((((x[3] * waterDensity) * displacementFactor) * draught) * x[0]) * x[1];
}

double ShipModel::power(const Design& x) const {
  const double referencePower = data.referenceShip.power;
  if (data.model.machinery == MachineryLaw::kConstant) return referencePower;
  return referencePower *
         (std::pow(displacement(x) / referenceDisplacement, kDisplacementExponent) *
          speedPowerFactor);
}

double ShipModel::machineryWeight(const Design& x) const {
  return machineryWeightPerPower * power(x);
}

double ShipModel::machineryCost(const Design& x) const {
  if (data.model.machinery == MachineryLaw::kConstant) return machineryCost();
  return (machineryCostRate * machineryWeightPerPower) * power(x);
}

double ShipModel::froudeNumberAt(const Design& x) const {
  if (data.model.froudeLength == FroudeLength::kReference) return froudeNumber;
  return froudeNumberOf(serviceSpeed, x[0]);
}

double ShipModel::blockCoefficientLimit(const Design& x) const {
  if (data.model.froudeLength == FroudeLength::kReference) return estimatedBlockCoefficient;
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

double ShipModel::objective(const Design& x) const {
  return (outfitCost(x) + machineryCost(x)) / steelCost(x) + 1;
}

CostSplit ShipModel::cost(const Design& x) const {
  return {steelCost(x), outfitCost(x), machineryCost(x)};
}

double ShipModel::weightBalance(const Design& x) const {
  const double length = x[0];
  const double breadth = x[1];
  const double depth = x[2];
  const double blockCoefficient = x[3];
  const double weights =
      ((std::pow(length, kSteelExponent) * steelWeightCoefficient) * (breadth + depth) +
       requiredDeadweight) +
      (outfitWeightCoefficient * length) * breadth;
  // The constant law keeps its own arithmetic: the coefficient taken from the design and
  // multiplied back, which is 1281 t only up to rounding, and the classic runs depend on it.
  const double machinery =
      data.model.machinery == MachineryLaw::kConstant
          ? std::pow(serviceSpeed, kSpeedExponent) *
                (std::pow(((length * breadth) * draught) * blockCoefficient,
                          kDisplacementExponent) *
                 machineryWeightCoefficient(x))
          : machineryWeight(x);
  return (machinery + weights) / displacement(x) - 1;
}

double ShipModel::capacityConstraint(const Design& x) const {
  return requiredCapacity / (((capacityCoefficient * x[0]) * x[1]) * x[2]) - 1;
}

double ShipModel::freeboardConstraint(const Design& x) const {
  return (draught / x[2] + minFreeboardRatio) - 1;
}

double ShipModel::fullnessConstraint(const Design& x) const {
  return (x[3] / (x[0] / x[1])) / kMaxFullness - 1;
}

double ShipModel::blockCoefficientConstraint(const Design& x) const {
  return 1 - blockCoefficientLimit(x) / x[3];
}

double ShipModel::constraint(int j, const Design& x) const {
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
      return 0.0;
  }
}

void ShipModel::constraints(const Design& x, ConstraintValues& g) const {
  // The weight balance's two inequalities are one value and its negation, and the balance is
  // the dearest entry: evaluated once.
  g[0] = weightBalance(x);
  g[1] = -g[0];
  for (int j = 2; j < kConstraintCount; ++j) g[j] = constraint(j, x);
}

}  // namespace shipopt
