#include "ship/ship_model.h"

#include <cmath>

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

}  // namespace

ShipModel shipModel;

ShipModel::ShipModel() {
  refLength = 264;
  refBreadth = 45;
  refDepth = 23.2;
  refBlockCoefficient = 0.8214;
  refDraught = 16.9;
  refDeadweight = 150960;
  refLightship = 18269;
  refPower = 17682.666666666668;  // 53048 / 3
  refFreeboard = 6.996;
  refCapacity = 169380;
  refSteelCostRate = 972.8;
  refOutfitCostRate = 20256;
  refMachineryCostRate = 7760;
  refSteelWeight = 15289;
  refOutfitWeight = 1694;
  refMachineryWeight = 1281;
  serviceSpeed = 13.5;
  waterDensity = 1.025;

  froudeNumber = (serviceSpeed * kKnotInMetresPerSecond) / std::sqrt(kGravity * refLength);
  requiredDeadweight = 160000;
  requiredCapacity = 179000;
  steelCostRate = refSteelCostRate;
  steelWeightCoefficient =
      refSteelWeight / (std::pow(refLength, kSteelExponent) * (refBreadth + refDepth));
  outfitCostRate = refOutfitCostRate;
  outfitWeightCoefficient = refOutfitWeight / (refLength * refBreadth);
  machineryCostRate = refMachineryCostRate;
  machineryWeightPerPower = refMachineryWeight / refPower;
  capacityCoefficient = refCapacity / ((refLength * refBreadth) * refDepth);
  minFreeboardRatio = refFreeboard / refDepth;
  displacementFactor = (refDeadweight + refLightship) /
                       ((((refLength * refBreadth) * refDraught) * refBlockCoefficient) *
                        waterDensity);
  draught = 17.2;
}

void ShipModel::setDesign(double newLength, double newBreadth, double newDepth,
                          double newBlockCoefficient) {
  length = newLength;
  breadth = newBreadth;
  depth = newDepth;
  blockCoefficient = newBlockCoefficient;
  machineryWeightCoefficient =
      (machineryWeightPerPower * refPower) /
      (std::pow(((length * breadth) * draught) * blockCoefficient, kDisplacementExponent) *
       std::pow(serviceSpeed, kSpeedExponent));
}

double ShipModel::steelCost() const {
  return (std::pow(length, kSteelExponent) * (steelCostRate * steelWeightCoefficient)) *
         (breadth + depth);
}

double ShipModel::outfitCost() const {
  return ((outfitCostRate * outfitWeightCoefficient) * length) * breadth;
}

double ShipModel::machineryCost() const {
  return (machineryCostRate * machineryWeightPerPower) * refPower;
}

double ShipModel::objective() const {
  return (outfitCost() + machineryCost()) / steelCost() + 1;
}

double ShipModel::buildingCost() const { return steelCost() + (outfitCost() + machineryCost()); }

double ShipModel::weightBalance() const {
  const double weights =
      ((std::pow(length, kSteelExponent) * steelWeightCoefficient) * (breadth + depth) +
       requiredDeadweight) +
      (outfitWeightCoefficient * length) * breadth;
  const double machinery =
      std::pow(serviceSpeed, kSpeedExponent) *
      (std::pow(((length * breadth) * draught) * blockCoefficient, kDisplacementExponent) *
       machineryWeightCoefficient);
  const double displacement =
      ((((blockCoefficient * waterDensity) * displacementFactor) * draught) * length) * breadth;
  return (machinery + weights) / displacement - 1;
}

double ShipModel::capacityConstraint() const {
  return requiredCapacity / (((capacityCoefficient * length) * breadth) * depth) - 1;
}

double ShipModel::freeboardConstraint() const {
  return (draught / depth + minFreeboardRatio) - 1;
}

double ShipModel::fullnessConstraint() const {
  return (blockCoefficient / (length / breadth)) / kMaxFullness - 1;
}

double ShipModel::blockCoefficientConstraint() const {
  return 1 - (std::atan((kWatsonCentre - kWatsonFroudeScale * froudeNumber) / kWatsonWidth) *
                  kWatsonSlope +
              kWatsonBase) /
                 blockCoefficient;
}
