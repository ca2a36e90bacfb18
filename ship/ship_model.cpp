/*
 * Evaluates a ship design x = (length, breadth, depth, block coefficient) against the ship data:
 * its weights, costs, year in service and constraints. The constructor turns the data into
 * coefficients once, and the methods combine these with x. The powers of x that several results
 * share are gathered in PowersOf, and many methods have two overloads, one that computes the
 * powers itself and one that takes them from a caller who has them already. Powers passed in must
 * belong to the same x. S is the type of the coefficients and T that of the results, so the same
 * formulas yield plain values or values with derivatives.
 */
#include "ship/ship_model.h"

#include <cmath>

#include "ship/constants.h"
#include "ship/ship_data_keys.h"

namespace shipopt::detail {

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
using std::exp;
using std::log;
using std::pow;
using std::sqrt;

// Speed is in knots and length in metres: 15 knots at 150 m is 7.716 / √1471.5, about 0.201. The
// two types differ so that a coefficient of type S can meet a design value of type T.
template <class A, class B>
auto froudeNumberOf(const A& speed, const B& length) {
  return (speed * kKnotInMetresPerSecond) / sqrt(kGravity * length);
}

// At Fn = 0.23 the arctangent is 0 and the result 0.7; at Fn = 0.20 it is 0.7 + 0.125 ·
// atan(0.75), about 0.78. The arctangent is bounded, so the result stays between about 0.50 and
// 0.90 at any speed.
template <class T>
T watsonGilfillan(const T& froudeNumber) {
  return atan((kWatsonCentre - kWatsonFroudeScale * froudeNumber) / kWatsonWidth) *
             kWatsonSlope +
         kWatsonBase;
}

// a + b Fn of the fitted admiralty law, Fn at the length `length` (m) and `speed` (knots).
template <class A, class B, class C>
auto fittedTerm(const A& blockCoefficient, const B& speed, const C& length) {
  // The fit uses its own kFittedGravity, so calling froudeNumberOf here would tie it to kGravity
  // instead.
  const auto froude = (speed * kKnotInMetresPerSecond) / sqrt(kFittedGravity * length);
  // Both coefficients are quadratics in Cb in nested form: (A2 · Cb + A1) · Cb + A0.
  const auto a = (kFittedA2 * blockCoefficient + kFittedA1) * blockCoefficient + kFittedA0;
  const auto b = (kFittedB2 * blockCoefficient + kFittedB1) * blockCoefficient + kFittedB0;
  return a + b * froude;
}

// A figure of the data as a coefficient of type S: in a DataDual, the seeded figure is the
// last input.
template <class S>
S figureOf(double value, bool seeded);

// A plain double has no derivative to seed, so the flag is ignored.
template <>
double figureOf<double>(double value, bool /*seeded*/) {
  return value;
}

// The design variables take inputs 0 to 3, so the index kDesignVariables is the next one. There is
// one such input, so a model carries the derivative by a single figure, and another figure needs
// another model.
template <>
DataDual figureOf<DataDual>(double value, bool seeded) {
  return seeded ? DataDual::variable(value, kDesignVariables) : DataDual(value);
}

// (L B T Cb)^(2/3) at the design, of the constant law's machinery.
template <class S, class T>
T volumePowerOf(const BasicShipModel<S>& model, const std::array<T, kDesignVariables>& x) {
  // The depth x[2] has no part in this volume, which uses the draught instead; powersMoved relies
  // on that.
  const T& length = x[0];
  const T& breadth = x[1];
  const T& blockCoefficient = x[3];
  return pow(((length * breadth) * model.draught) * blockCoefficient, kDisplacementExponent);
}

// The powers that the costs take, for a value that needs no more: the volume's is left 0.
template <class S, class T>
typename BasicShipModel<S>::template PowersOf<T> costPowersAt(
    const BasicShipModel<S>& model, const std::array<T, kDesignVariables>& x) {
  // With the volume at 0 these powers must not reach weightBalance or machineryWeightCoefficient
  // under the constant law, where the volume is a divisor.
  return {pow(x[0], kSteelExponent), model.power(x), T(0.0)};
}

}  // namespace

// The data is copied first and everything below reads the copy. An empty key, or one that figureAt
// does not know, seeds nothing.
template <class S>
BasicShipModel<S>::BasicShipModel(const ShipData& shipData, std::string_view seededKey)
    : data(shipData) {
  const double* seeded = seededKey.empty() ? nullptr : figureAt(data, seededKey);
  // The seeded figure is recognised by its address, so `in` must be given the field inside `data`
  // itself. A local copy, or the field of `shipData`, would have another address and silently lose
  // the derivative.
  const auto in = [seeded](const double& field) { return figureOf<S>(field, &field == seeded); };
  const ReferenceShip& ref = data.referenceShip;
  const Requirements& req = data.requirements;
  const S refLength = in(ref.length);
  const S refBreadth = in(ref.breadth);
  const S refDepth = in(ref.depth);
  const S refDeadweight = in(ref.deadweight);
  const S refLightship = in(ref.lightship);
  // The reference power cancels from every value: it enters only as the machinery weight per
  // power times a power that is a multiple of it. Its derivatives are 0 and it is never
  // seeded: taken through (W / P) · P they would be the rounding left between two terms of
  // ±W / P, which a small P makes large (1e83 at P = 1e-100) and one below √(W / max) not
  // finite, though the model is sound there.
  referencePower = figureOf<S>(ref.power, false);
  serviceSpeed = in(req.serviceSpeed);
  waterDensity = in(req.waterDensity);
  // The design's speed at the reference ship's length; it serves when the Froude length is the
  // reference one.
  froudeNumber = froudeNumberOf(serviceSpeed, refLength);
  requiredDeadweight = in(req.deadweight);
  requiredCapacity = in(req.capacity);
  steelCostRate = in(ref.steelCostRate);
  // Solves weight = c · L^1.6 · (B + D) for c at the reference ship, so the law gives back the
  // reference weight at the reference dimensions. The outfit and capacity coefficients below are
  // found in the same way from L · B and L · B · D.
  steelWeightCoefficient =
      in(ref.steelWeight) / (pow(refLength, kSteelExponent) * (refBreadth + refDepth));
  outfitCostRate = in(ref.outfitCostRate);
  outfitWeightCoefficient = in(ref.outfitWeight) / (refLength * refBreadth);
  machineryCostRate = in(ref.machineryCostRate);
  machineryWeightPerPower = in(ref.machineryWeight) / referencePower;
  capacityCoefficient = in(ref.capacity) / ((refLength * refBreadth) * refDepth);
  minFreeboardRatio = in(ref.freeboard) / refDepth;
  // The factor is the reference ship's displacement over its moulded volume and the water it
  // floats in, so that a design in other water displaces in proportion to that water's density.
  displacementFactor =
      (refDeadweight + refLightship) /
      ((((refLength * refBreadth) * in(ref.draught)) * in(ref.blockCoefficient)) *
       in(ref.waterDensity));
  draught = in(req.draught);
  estimatedBlockCoefficient = watsonGilfillan(froudeNumber);
  referenceDisplacement = refDeadweight + refLightship;
  // The speed part of the admiralty law does not depend on the design, so it is taken once. Going
  // from 15 to 16 knots gives (16 / 15)³, about 1.21.
  speedPowerFactor = pow(serviceSpeed / in(ref.serviceSpeed), kSpeedExponent);
  speedCubed = pow(serviceSpeed, kSpeedExponent);
  // Taken at the reference ship's own Cb, speed and length, so that the correction in power() is 1
  // for a design that equals the reference ship.
  fittedReferenceTerm =
      fittedTerm(in(ref.blockCoefficient), in(ref.serviceSpeed), refLength);

  const Operation& op = data.operation;
  const Economics& money = data.economics;
  const Regulation& rules = data.regulation;
  roundTrip = in(op.roundTrip);
  // Nautical miles over knots are hours: 7200 nm at 15 knots is 480 hours, or 20 days.
  seaDays = roundTrip / (serviceSpeed * kHoursPerDay);
  auxiliaryFuel = in(money.auxiliaryFuel);
  sfocMain = in(money.sfocMain);
  sfocAuxiliary = in(money.sfocAuxiliary);
  // Tonnes a day per kW of installed power. At 190 g/kWh and a load of 0.8 this is 190 · 0.8 · 24
  // / 1000000, about 0.00365, so 10000 kW burn about 36.5 t a day.
  fuelPerPower = ((sfocMain * in(op.serviceLoad)) * kHoursPerDay) / kGramsPerTonne;
  reserveDays = in(op.reserveDays);
  stores = in(op.storesCoefficient) * sqrt(requiredDeadweight);
  handlingRate = in(op.handlingRate);
  portDays = in(op.portDays);
  operatingDays = in(op.operatingDays);
  const S rate = in(money.interestRate);
  // Written with exp and log so that the years in the exponent can carry a derivative as well as
  // the rate.
  const S growth = exp(in(money.shipLife) * log(1 + rate));  // (1 + i)ⁿ
  // The yearly share of the building cost that repays it with interest. At a rate of 0.1 over 20
  // years growth is about 6.73 and the share about 0.117. A rate of 0 would make it 0 / 0, so the
  // formula needs a positive rate.
  capitalRecovery = (rate * growth) / (growth - 1);
  runningCost = in(money.runningCostCoefficient) * pow(requiredDeadweight, kRunningCostExponent);
  portCost = in(money.portCostCoefficient) * pow(requiredDeadweight, kPortCostExponent);
  fuelMargin = in(money.fuelMargin);
  fuelPrice = in(money.fuelPrice);
  carbonFactor = in(rules.carbonFactor);
  // With power taken as the cube of speed, a share of the power gives the cube root of that share
  // in speed; half the power would give 0.794 of the speed.
  eediSpeed = serviceSpeed * std::cbrt(kEediMainLoad);
  requiredEedi = (kEediLineFactor * pow(requiredDeadweight, kEediLineExponent)) *
                 (1 - kEediPhaseReductions[kReportedEediPhase]);
  // The branch is chosen by the value alone. From the cap up, the deadweight is a constant, so the
  // required CII no longer has a derivative by it.
  const S ciiDeadweight =
      valueOf(requiredDeadweight) < kCiiDeadweightCap ? requiredDeadweight : S(kCiiDeadweightCap);
  // The reduction is given in percent: 5 leaves a factor of 0.95.
  requiredCii = (kCiiLineFactor * pow(ciiDeadweight, kCiiLineExponent)) *
                (1 - in(rules.ciiReduction) / kPercent);
  const DesignBounds& b = data.bounds;
  // This order must be that of x. The ends are stored in pairs, lower at 2i and upper at 2i + 1,
  // so breadth (i = 1) fills entries 2 and 3, which constraint() reads by fixed index.
  const Bound* bounds[] = {&b.length, &b.breadth, &b.depth, &b.blockCoefficient};
  for (int i = 0; i < kDesignVariables; ++i) {
    boundValues[2 * i] = in(bounds[i]->lower);
    boundValues[2 * i + 1] = in(bounds[i]->upper);
  }
}
// The factor that, times (L B T Cb)^(2/3) and the cube of the speed, gives back the machinery
// weight of the reference ship.
template <class S>
template <class T>
T BasicShipModel<S>::machineryWeightCoefficient(const DesignOf<T>& x) const {
  return (machineryWeightPerPower * referencePower) / (volumePowerOf(*this, x) * speedCubed);
}

template <class S>
template <class T>
T BasicShipModel<S>::machineryWeightCoefficient(const DesignOf<T>& x,
                                                const PowersOf<T>& p) const {
  // powersAt fills the volume only for the constant law, so under the other laws it has to be
  // computed from x here.
  if (data.model.machinery != MachineryLaw::kConstant) return machineryWeightCoefficient(x);
  return (machineryWeightPerPower * referencePower) / (p.volume * speedCubed);
}

template <class S>
template <class T>
typename BasicShipModel<S>::template PowersOf<T> BasicShipModel<S>::powersAt(
    const DesignOf<T>& x) const {
  PowersOf<T> p = costPowersAt(*this, x);
  if (data.model.machinery == MachineryLaw::kConstant) p.volume = volumePowerOf(*this, x);
  return p;
}

// Updates the powers after a step in variable `i` alone. `at` must hold the powers of a design
// that equals `moved` in the other three variables, or stale values are carried over.
template <class S>
template <class T>
typename BasicShipModel<S>::template PowersOf<T> BasicShipModel<S>::powersMoved(
    const PowersOf<T>& at, const DesignOf<T>& moved, int i) const {
  constexpr int kLength = 0;
  constexpr int kDepth = 2;
  // Neither the length's power, nor power(), nor the volume term reads the depth, so nothing
  // changes. A law that came to use the depth would have to drop this shortcut.
  if (i == kDepth) return at;
  if (i == kLength) return powersAt(moved);
  // Breadth and block coefficient leave the length's power as it was, so only the other two are
  // taken again.
  PowersOf<T> p{at.length, power(moved), T(0.0)};
  if (data.model.machinery == MachineryLaw::kConstant) p.volume = volumePowerOf(*this, moved);
  return p;
}

template <class S>
template <class T>
T BasicShipModel<S>::steelCost(const DesignOf<T>& x) const {
  return steelCost(x, costPowersAt(*this, x));
}

template <class S>
template <class T>
T BasicShipModel<S>::steelCost(const DesignOf<T>& x, const PowersOf<T>& p) const {
  // p.length is already x[0]^1.6, not the length itself; the last factor is breadth plus depth.
  return (p.length * (steelCostRate * steelWeightCoefficient)) * (x[1] + x[2]);
}

template <class S>
template <class T>
T BasicShipModel<S>::outfitCost(const DesignOf<T>& x) const {
  return ((outfitCostRate * outfitWeightCoefficient) * x[0]) * x[1];
}

// The cost of the reference ship's machinery, the same for every design, which is why it takes no
// x and returns the coefficient type.
template <class S>
S BasicShipModel<S>::machineryCost() const {
  return (machineryCostRate * machineryWeightPerPower) * referencePower;
}

// At the reference dimensions, draught and water density this gives the reference ship's
// deadweight plus lightship, because displacementFactor was solved from them.
template <class S>
template <class T>
T BasicShipModel<S>::displacement(const DesignOf<T>& x) const {
  return ((((x[3] * waterDensity) * displacementFactor) * draught) * x[0]) * x[1];
}

template <class S>
template <class T>
T BasicShipModel<S>::power(const DesignOf<T>& x) const {
  if (data.model.machinery == MachineryLaw::kConstant) return T(referencePower);
  const T admiralty =
      referencePower *
      (pow(displacement(x) / referenceDisplacement, kDisplacementExponent) * speedPowerFactor);
  if (data.model.machinery == MachineryLaw::kAdmiralty) return admiralty;
  // The reference term is on top, so a design with a larger a + b Fn than the reference ship needs
  // less power than the plain admiralty law gives.
  return admiralty * (fittedReferenceTerm / fittedTerm(x[3], serviceSpeed, x[0]));
}

template <class S>
template <class T>
ServiceYearOf<T> BasicShipModel<S>::serviceYear(const DesignOf<T>& x) const {
  return serviceYear(x, costPowersAt(*this, x));
}

template <class S>
template <class T>
ServiceYearOf<T> BasicShipModel<S>::serviceYear(const DesignOf<T>& x,
                                                const PowersOf<T>& powers) const {
  ServiceYearOf<T> y;
  const T p = powers.power;
  y.power = p;
  y.dailySeaFuel = fuelPerPower * p + auxiliaryFuel;
  y.seaDays = T(seaDays);
  // Cargo is what the required deadweight leaves after fuel for the sea and reserve days and the
  // stores. At 30 t a day, 20 sea days and 5 in reserve take 750 t, so more power means less
  // cargo.
  y.cargo = (requiredDeadweight - y.dailySeaFuel * (seaDays + reserveDays)) - stores;
  // portDays on the right is the model's fixed time besides cargo handling, while y.portDays is
  // the total.
  y.portDays = (kHandlingsPerTrip * y.cargo) / handlingRate + portDays;
  // The number of trips is left fractional, so it varies smoothly with the design: 350 days over
  // trips of 28 days give 12.5.
  y.roundTrips = operatingDays / (seaDays + y.portDays);
  y.annualCargo = y.cargo * y.roundTrips;
  // The daily sea fuel already includes the auxiliary engines, so only the days in port add
  // auxiliary fuel here.
  const T tripFuel = y.dailySeaFuel * seaDays + auxiliaryFuel * y.portDays;
  y.annualFuel = y.roundTrips * tripFuel;
  y.annualCarbon = carbonFactor * y.annualFuel;
  y.capitalCharge = capitalRecovery * buildingCost(x, powers);
  y.runningCost = T(runningCost);
  // The margin raises the fuel paid for but not the fuel burnt, so annualFuel and annualCarbon
  // leave it out.
  y.voyageCost = ((fuelMargin * tripFuel) * fuelPrice + portCost) * y.roundTrips;
  y.freightRate = ((y.capitalCharge + y.runningCost) + y.voyageCost) / y.annualCargo;
  // Chosen by value, with the threshold itself in the large branch; a derivative is that of the
  // branch taken.
  const T auxiliaryPower = valueOf(p) >= kAuxiliaryPowerThreshold
                               ? kAuxiliaryShareLarge * p + kAuxiliaryBaseLarge
                               : kAuxiliaryShareSmall * p;
  // Grams of CO₂ an hour over tonnes times knots, which comes to grams per tonne and nautical
  // mile.
  y.attainedEedi = (carbonFactor * (sfocMain * (kEediMainLoad * p) + sfocAuxiliary * auxiliaryPower)) /
                   (requiredDeadweight * eediSpeed);
  y.requiredEedi = T(requiredEedi);
  // The same unit as the EEDI, but from the fuel of a whole year, port days included, over the
  // distance sailed in it.
  y.attainedCii = ((carbonFactor * kGramsPerTonne) * y.annualFuel) /
                  ((requiredDeadweight * y.roundTrips) * roundTrip);
  y.requiredCii = T(requiredCii);
  return y;
}

template <class S>
template <class T>
T BasicShipModel<S>::freightRate(const DesignOf<T>& x) const {
  return serviceYear(x).freightRate;
}

template <class S>
template <class T>
T BasicShipModel<S>::machineryWeight(const DesignOf<T>& x) const {
  return machineryWeight(x, costPowersAt(*this, x));
}

template <class S>
template <class T>
T BasicShipModel<S>::machineryWeight(const DesignOf<T>& /*x*/, const PowersOf<T>& p) const {
  // Under the constant law p.power is the reference power, so this is the reference ship's
  // machinery weight.
  return machineryWeightPerPower * p.power;
}

template <class S>
template <class T>
T BasicShipModel<S>::machineryCost(const DesignOf<T>& x) const {
  return machineryCost(x, costPowersAt(*this, x));
}

template <class S>
template <class T>
T BasicShipModel<S>::machineryCost(const DesignOf<T>& /*x*/, const PowersOf<T>& p) const {
  if (data.model.machinery == MachineryLaw::kConstant) return T(machineryCost());
  return (machineryCostRate * machineryWeightPerPower) * p.power;
}

template <class S>
template <class T>
T BasicShipModel<S>::froudeNumberAt(const DesignOf<T>& x) const {
  // The reference form ignores x, so its derivatives by the design are 0. blockCoefficientLimit
  // tests the same choice to return its stored estimate, and the two tests must stay in step.
  if (data.model.froudeLength == FroudeLength::kReference) return T(froudeNumber);
  return froudeNumberOf(serviceSpeed, x[0]);
}

template <class S>
template <class T>
T BasicShipModel<S>::blockCoefficientLimit(const DesignOf<T>& x) const {
  if (data.model.froudeLength == FroudeLength::kReference) return T(estimatedBlockCoefficient);
  return watsonGilfillan(froudeNumberAt(x));
}

// Defined for double alone, like the other quantities that derived() reports without derivatives.
template <>
double BasicShipModel<double>::steelWeight(const Design& x, const PowersOf<double>& p) const {
  return (p.length * steelWeightCoefficient) * (x[1] + x[2]);
}

template <>
double BasicShipModel<double>::outfitWeight(const Design& x) const {
  return (outfitWeightCoefficient * x[0]) * x[1];
}

template <>
double BasicShipModel<double>::capacity(const Design& x) const {
  return ((capacityCoefficient * x[0]) * x[1]) * x[2];
}

template <>
DerivedQuantities BasicShipModel<double>::derived(const Design& x, const PowersOf<double>& p,
                                                  bool withYear) const {
  const double length = x[0];
  const double breadth = x[1];
  const double depth = x[2];
  DerivedQuantities d;
  d.displacement = displacement(x);
  d.steelWeight = steelWeight(x, p);
  d.outfitWeight = outfitWeight(x);
  d.machineryWeight = machineryWeight(x, p);
  d.lightship = d.steelWeight + d.outfitWeight + d.machineryWeight;
  // The deadweight the design really offers, not the required one; the two agree where
  // weightBalance is 0.
  d.deadweight = d.displacement - d.lightship;
  d.capacity = capacity(x);
  d.freeboard = depth - draught;
  d.power = p.power;
  d.froudeNumber = froudeNumberAt(x);
  d.lengthBreadthRatio = length / breadth;
  d.breadthDepthRatio = breadth / depth;
  d.breadthDraughtRatio = breadth / draught;
  // Without the year, d.year and d.ciiRating stay as DerivedQuantities initialises them, so a
  // caller must not read them as results.
  if (!withYear) return d;
  d.year = serviceYear(x, p);
  d.ciiRating = ciiRating(d.year.attainedCii, d.year.requiredCii);
  return d;
}

template <>
DerivedQuantities BasicShipModel<double>::derived(const Design& x, bool withYear) const {
  return derived(x, costPowersAt(*this, x), withYear);
}

template <class S>
template <class T>
T BasicShipModel<S>::objective(const DesignOf<T>& x) const {
  return objective(x, costPowersAt(*this, x));
}

template <class S>
template <class T>
T BasicShipModel<S>::objective(const DesignOf<T>& x, const PowersOf<T>& p) const {
  // Equals the whole building cost over the steel cost: steel 10, outfit 4 and machinery 6 give 10
  // / 10 + 1 = 2. It is a ratio, so its least value need not be at the cheapest ship.
  return (outfitCost(x) + machineryCost(x, p)) / steelCost(x, p) + 1;
}

template <>
CostSplit BasicShipModel<double>::cost(const Design& x, const PowersOf<double>& p) const {
  return {steelCost(x, p), outfitCost(x), machineryCost(x, p)};
}

template <>
CostSplit BasicShipModel<double>::cost(const Design& x) const {
  return cost(x, costPowersAt(*this, x));
}

template <class S>
template <class T>
T BasicShipModel<S>::buildingCost(const DesignOf<T>& x) const {
  return buildingCost(x, costPowersAt(*this, x));
}

template <class S>
template <class T>
T BasicShipModel<S>::buildingCost(const DesignOf<T>& x, const PowersOf<T>& p) const {
  return steelCost(x, p) + (outfitCost(x) + machineryCost(x, p));
}

template <class S>
template <class T>
T BasicShipModel<S>::weightBalance(const DesignOf<T>& x) const {
  // Needs powersAt and not costPowersAt, since the constant law divides by the volume term.
  return weightBalance(x, powersAt(x));
}

// Positive when the ship is heavier than the water it displaces: weights of 10500 t on a
// displacement of 10000 t give 0.05.
template <class S>
template <class T>
T BasicShipModel<S>::weightBalance(const DesignOf<T>& x, const PowersOf<T>& p) const {
  const T& length = x[0];
  const T& breadth = x[1];
  const T& depth = x[2];
  const T weights =
      ((p.length * steelWeightCoefficient) * (breadth + depth) + requiredDeadweight) +
      (outfitWeightCoefficient * length) * breadth;
  if (data.model.machinery != MachineryLaw::kConstant) {
    return (machineryWeight(x, p) + weights) / displacement(x) - 1;
  }
  // The constant law keeps its own arithmetic: the coefficient taken from the design and
  // multiplied back, which is 1281 t only up to rounding, and the classic runs depend on it.
  // Each power is taken once: the volume term (L B T Cb)^(2/3) and the speed's cube are the
  // same numbers in the coefficient as beside it.
  const T& volumeTerm = p.volume;
  const T machinery =
      speedCubed *
      (volumeTerm * ((machineryWeightPerPower * referencePower) / (volumeTerm * speedCubed)));
  return (machinery + weights) / displacement(x) - 1;
}

// As in the other constraints, a value of 0 or less means that the requirement is met. A capacity
// of 9000 against 10000 required gives about 0.11, a violation.
template <class S>
template <class T>
T BasicShipModel<S>::capacityConstraint(const DesignOf<T>& x) const {
  return requiredCapacity / (((capacityCoefficient * x[0]) * x[1]) * x[2]) - 1;
}

template <class S>
template <class T>
T BasicShipModel<S>::freeboardConstraint(const DesignOf<T>& x) const {
  // Says that depth less draught is at least the ratio times the depth. With D = 10, T = 7.5 and a
  // ratio of 0.2 it is 0.75 + 0.2 - 1 = -0.05, met by a freeboard of 2.5 where 2 is needed.
  return (draught / x[2] + minFreeboardRatio) - 1;
}

template <class S>
template <class T>
T BasicShipModel<S>::fullnessConstraint(const DesignOf<T>& x) const {
  // Cb · B / L against its greatest value: 0.8 · 25 / 150 is 0.133, which gives about -0.11.
  return (x[3] / (x[0] / x[1])) / kMaxFullness - 1;
}

template <class S>
template <class T>
T BasicShipModel<S>::blockCoefficientConstraint(const DesignOf<T>& x) const {
  // Positive when the block coefficient exceeds its limit: 0.8 against 0.78 gives 0.025.
  return 1 - blockCoefficientLimit(x) / x[3];
}

template <class S>
template <class T>
T BasicShipModel<S>::constraint(int j, const DesignOf<T>& x) const {
  const std::array<S, 2 * kDesignVariables>& b = boundValues;
  // Entries 0 and 1 together force the weight balance to 0, 2 to 5 are the design rules, and 6 to
  // 13 are the lower and upper bounds of each variable in turn. Both kinds of bound are divided by
  // x: a length of 125 between 100 and 200 gives -0.2 and -0.6. Another index gives 0.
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
      return b[0] / x[0] - 1;
    case 7:
      return 1 - b[1] / x[0];
    case 8:
      return b[2] / x[1] - 1;
    case 9:
      return 1 - b[3] / x[1];
    case 10:
      return b[4] / x[2] - 1;
    case 11:
      return 1 - b[5] / x[2];
    case 12:
      return b[6] / x[3] - 1;
    case 13:
      return 1 - b[7] / x[3];
    default:
      return T(0.0);
  }
}

template <class S>
template <class T>
void BasicShipModel<S>::constraints(const DesignOf<T>& x,
                                    std::array<T, kConstraintCount>& g) const {
  constraints(x, powersAt(x), g);
}

template <class S>
template <class T>
void BasicShipModel<S>::constraints(const DesignOf<T>& x, const PowersOf<T>& p,
                                    std::array<T, kConstraintCount>& g) const {
  // The weight balance's two inequalities are one value and its negation, and the balance is
  // the dearest entry: evaluated once.
  g[0] = weightBalance(x, p);
  g[1] = -g[0];
  // Starts at 2 because constraint() would work out the powers again for entries 0 and 1; the
  // remaining ones do not use `p`.
  for (int j = 2; j < kConstraintCount; ++j) g[j] = constraint(j, x);
}

// The scalar types the model is evaluated in: values, values with design derivatives, and
// values with design and data derivatives.
#define SHIPOPT_SHIP_MODEL_INSTANCES(S, T)                                                    \
  template BasicShipModel<S>::PowersOf<T> BasicShipModel<S>::powersAt(const DesignOf<T>&)      \
      const;                                                                                  \
  template BasicShipModel<S>::PowersOf<T> BasicShipModel<S>::powersMoved(                     \
      const PowersOf<T>&, const DesignOf<T>&, int) const;                                     \
  template void BasicShipModel<S>::constraints(const DesignOf<T>&, const PowersOf<T>&,        \
                                               std::array<T, kConstraintCount>&) const;       \
  template T BasicShipModel<S>::objective(const DesignOf<T>&) const;                          \
  template T BasicShipModel<S>::objective(const DesignOf<T>&, const PowersOf<T>&) const;      \
  template T BasicShipModel<S>::buildingCost(const DesignOf<T>&, const PowersOf<T>&) const;   \
  template T BasicShipModel<S>::steelCost(const DesignOf<T>&, const PowersOf<T>&) const;      \
  template T BasicShipModel<S>::machineryCost(const DesignOf<T>&, const PowersOf<T>&) const;  \
  template T BasicShipModel<S>::machineryWeight(const DesignOf<T>&, const PowersOf<T>&)       \
      const;                                                                                  \
  template T BasicShipModel<S>::weightBalance(const DesignOf<T>&, const PowersOf<T>&) const;  \
  template ServiceYearOf<T> BasicShipModel<S>::serviceYear(const DesignOf<T>&,                \
                                                           const PowersOf<T>&) const;         \
  template T BasicShipModel<S>::buildingCost(const DesignOf<T>&) const;                       \
  template T BasicShipModel<S>::constraint(int, const DesignOf<T>&) const;                    \
  template void BasicShipModel<S>::constraints(const DesignOf<T>&,                            \
                                               std::array<T, kConstraintCount>&) const;       \
  template T BasicShipModel<S>::steelCost(const DesignOf<T>&) const;                          \
  template T BasicShipModel<S>::outfitCost(const DesignOf<T>&) const;                         \
  template T BasicShipModel<S>::machineryCost(const DesignOf<T>&) const;                      \
  template T BasicShipModel<S>::displacement(const DesignOf<T>&) const;                       \
  template T BasicShipModel<S>::power(const DesignOf<T>&) const;                              \
  template T BasicShipModel<S>::machineryWeight(const DesignOf<T>&) const;                    \
  template T BasicShipModel<S>::froudeNumberAt(const DesignOf<T>&) const;                     \
  template T BasicShipModel<S>::blockCoefficientLimit(const DesignOf<T>&) const;              \
  template T BasicShipModel<S>::machineryWeightCoefficient(const DesignOf<T>&) const;         \
  template T BasicShipModel<S>::machineryWeightCoefficient(const DesignOf<T>&,                \
                                                           const PowersOf<T>&) const;         \
  template T BasicShipModel<S>::weightBalance(const DesignOf<T>&) const;                      \
  template T BasicShipModel<S>::capacityConstraint(const DesignOf<T>&) const;                 \
  template T BasicShipModel<S>::freeboardConstraint(const DesignOf<T>&) const;                \
  template T BasicShipModel<S>::fullnessConstraint(const DesignOf<T>&) const;                 \
  template T BasicShipModel<S>::blockCoefficientConstraint(const DesignOf<T>&) const;          \
  template ServiceYearOf<T> BasicShipModel<S>::serviceYear(const DesignOf<T>&) const;         \
  template T BasicShipModel<S>::freightRate(const DesignOf<T>&) const;

// The constructor and the machineryCost without a design depend on S alone. They stand outside the
// macro because it runs twice for S = double, and a second explicit instantiation of the same
// function is an error.
template BasicShipModel<double>::BasicShipModel(const ShipData&, std::string_view);
template double BasicShipModel<double>::machineryCost() const;
// The member templates are defined in this source file, so other files can link only to the pairs
// of types listed here. A new method that they call needs its own line in the macro.
SHIPOPT_SHIP_MODEL_INSTANCES(double, double)
SHIPOPT_SHIP_MODEL_INSTANCES(double, DesignDual)
template BasicShipModel<DataDual>::BasicShipModel(const ShipData&, std::string_view);
template DataDual BasicShipModel<DataDual>::machineryCost() const;
// Coefficients that carry a data derivative are paired only with designs of the same type.
SHIPOPT_SHIP_MODEL_INSTANCES(DataDual, DataDual)
#undef SHIPOPT_SHIP_MODEL_INSTANCES

}  // namespace shipopt::detail
