#ifndef SHIPOPT_SHIP_SHIP_MODEL_H_
#define SHIPOPT_SHIP_SHIP_MODEL_H_

// The built-in design problem: a bulk carrier scaled from one reference ship.
//   design x = (L, B, D, Cb): length, breadth, depth (m), block coefficient
//   objective f(x) = building cost / steel cost
//   constraints g_j(x) ≤ 0, each a ratio minus 1 (or 1 minus a ratio)
// Weights and costs follow the reference ship by the usual parametric laws:
//   steel ∝ L^1.6 (B + D), outfit ∝ L B, machinery ∝ (L B T Cb)^(2/3) V^3.
//
// Every evaluation stores its design with setDesign and then reads the fields back, so
// nothing may call setDesign between the two.
struct ShipModel {
  ShipModel();

  void setDesign(double length, double breadth, double depth, double blockCoefficient);

  double objective() const;
  double buildingCost() const;
  double steelCost() const;
  double outfitCost() const;
  double machineryCost() const;
  double weightBalance() const;
  double capacityConstraint() const;
  double freeboardConstraint() const;
  double fullnessConstraint() const;
  double blockCoefficientConstraint() const;

  // Design under evaluation; written only by setDesign.
  double length = 0.0;
  double breadth = 0.0;
  double depth = 0.0;
  double blockCoefficient = 0.0;
  double draught;  // T of the design; deliberately not refDraught

  double steelCostRate;
  double steelWeightCoefficient;  // steel weight = c · L^1.6 · (B + D)
  double outfitCostRate;
  double outfitWeightCoefficient;  // outfit weight = c · L · B
  double machineryCostRate;
  double machineryWeightPerPower;
  double machineryWeightCoefficient = 0.0;  // per (L B T Cb)^(2/3) V^3; set by setDesign
  double requiredCapacity;                  // m³
  double capacityCoefficient;               // capacity = c · L · B · D
  double minFreeboardRatio;                 // least (D − T) / D
  double displacementFactor;                // displacement = c · ρ · L · B · T · Cb
  double requiredDeadweight;                // t
  double froudeNumber;                      // at the service speed and the reference length

  // Reference ship and cost rates.
  double refLength;
  double refBreadth;
  double refDepth;
  double refBlockCoefficient;
  double refDraught;
  double refDeadweight;
  double refLightship;
  double refCapacity;
  double refSteelCostRate;
  double refOutfitCostRate;
  double refMachineryCostRate;
  double refSteelWeight;
  double refOutfitWeight;
  double refMachineryWeight;
  double refFreeboard;
  double refPower;
  double serviceSpeed;  // knots
  double waterDensity;  // t/m³
};

// The one instance; every evaluation goes through it.
extern ShipModel shipModel;

#endif  // SHIPOPT_SHIP_SHIP_MODEL_H_
