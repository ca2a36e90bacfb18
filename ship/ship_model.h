#ifndef SHIPOPT_SHIP_SHIP_MODEL_H_
#define SHIPOPT_SHIP_SHIP_MODEL_H_

#include <array>
#include <string_view>

#include "ship/constraint_table.h"
#include "ship/dual.h"
#include "ship/service_year.h"
#include "ship/ship_data.h"

namespace shipopt::detail {

// Building cost of a design, split as the parametric laws give it.
struct CostSplit {
  double steel = 0.0;
  double outfit = 0.0;
  double machinery = 0.0;
  double building() const { return steel + (outfit + machinery); }
};

// What a design is, beyond its four variables, under the model's laws.
struct DerivedQuantities {
  double displacement = 0.0;     // t
  double lightship = 0.0;        // t, steel + outfit + machinery
  double steelWeight = 0.0;      // t
  double outfitWeight = 0.0;     // t
  double machineryWeight = 0.0;  // t
  double deadweight = 0.0;       // t it can carry: displacement − lightship
  double capacity = 0.0;         // m³
  double freeboard = 0.0;        // m, D − T
  double power = 0.0;            // in the reference ship's unit
  double froudeNumber = 0.0;     // the block-coefficient limit's
  double lengthBreadthRatio = 0.0;
  double breadthDepthRatio = 0.0;
  double breadthDraughtRatio = 0.0;
  // The year in service (service_year.h); the results show it when the data asks for it.
  ServiceYearOf<double> year{};
  char ciiRating = 'E';
};

// Each derived quantity under the name and unit the reports give it, in their order.
struct DerivedQuantityName {
  const char* name;
  const char* unit;  // empty for a ratio or a Froude number
  double DerivedQuantities::*field;
};
inline constexpr DerivedQuantityName kDerivedQuantityNames[] = {
    {"displacement", "t", &DerivedQuantities::displacement},
    {"lightship", "t", &DerivedQuantities::lightship},
    {"steel_weight", "t", &DerivedQuantities::steelWeight},
    {"outfit_weight", "t", &DerivedQuantities::outfitWeight},
    {"machinery_weight", "t", &DerivedQuantities::machineryWeight},
    {"deadweight", "t", &DerivedQuantities::deadweight},
    {"capacity", "m³", &DerivedQuantities::capacity},
    {"freeboard", "m", &DerivedQuantities::freeboard},
    {"power", "kW", &DerivedQuantities::power},
    {"froude_number", "", &DerivedQuantities::froudeNumber},
    {"length_breadth_ratio", "", &DerivedQuantities::lengthBreadthRatio},
    {"breadth_depth_ratio", "", &DerivedQuantities::breadthDepthRatio},
    {"breadth_draught_ratio", "", &DerivedQuantities::breadthDraughtRatio},
};

// The year in service under the names and units the reports give it, in their order, after
// the quantities above; the CII rating, a letter, follows them. A unit "currency" is the data's.
struct ServiceYearName {
  const char* name;
  const char* unit;
  double ServiceYearOf<double>::*field;
};
inline constexpr const char* kCurrencyUnit = "currency";
inline constexpr ServiceYearName kServiceYearNames[] = {
    {"daily_sea_fuel", "t/day", &ServiceYearOf<double>::dailySeaFuel},
    {"sea_days", "days", &ServiceYearOf<double>::seaDays},
    {"port_days", "days", &ServiceYearOf<double>::portDays},
    {"cargo_per_trip", "t", &ServiceYearOf<double>::cargo},
    {"round_trips", "a year", &ServiceYearOf<double>::roundTrips},
    {"annual_cargo", "t", &ServiceYearOf<double>::annualCargo},
    {"annual_fuel", "t", &ServiceYearOf<double>::annualFuel},
    {"annual_co2", "t", &ServiceYearOf<double>::annualCarbon},
    {"attained_eedi", "g/(t·nm)", &ServiceYearOf<double>::attainedEedi},
    {"required_eedi", "g/(t·nm)", &ServiceYearOf<double>::requiredEedi},
    {"attained_cii", "g/(t·nm)", &ServiceYearOf<double>::attainedCii},
    {"required_cii", "g/(t·nm)", &ServiceYearOf<double>::requiredCii},
    {"capital_charge", kCurrencyUnit, &ServiceYearOf<double>::capitalCharge},
    {"running_cost", kCurrencyUnit, &ServiceYearOf<double>::runningCost},
    {"voyage_cost", kCurrencyUnit, &ServiceYearOf<double>::voyageCost},
    {"required_freight_rate", kCurrencyUnit, &ServiceYearOf<double>::freightRate},
};
inline constexpr const char* kCiiRatingName = "cii_rating";

// The design problem of a bulk carrier scaled from one reference ship (ShipData):
//   design x = (L, B, D, Cb): length, breadth, depth (m), block coefficient
//   objective f(x) = building cost / steel cost
//   constraints g_j(x) ≤ 0, each a ratio minus 1 (or 1 minus a ratio); see constraint_table.h
// Weights and costs follow the reference ship by the usual parametric laws:
//   steel ∝ L^1.6 (B + D), outfit ∝ L B, machinery ∝ (L B T Cb)^(2/3) V^3.
// Under the built-in laws (ModelLaws{}) the machinery coefficient is taken from the design
// itself, so the machinery is the reference ship's at every design, and the block-coefficient
// limit's Froude number is the reference length's. MachineryLaw::kAdmiralty scales the power
// with the design's displacement and the required speed instead, MachineryLaw::kAdmiraltyFitted
// also with the admiralty coefficient that its fullness and Froude number give, and FroudeLength::kDesign
// takes the Froude number at the design's length.
// A value: built once from the data, never changed by an evaluation, so any number of runs
// may share one or own a copy.
//
// Each evaluation is written once over the design's scalar type T: double for values, and
// Dual<N> (dual.h) for values with their exact derivatives. T defaults to double so that a
// braced design ({264, 45, 23.2, 0.8214}) still names one. The coefficients are of the type S:
// double (ShipModel), or a Dual in which one figure of the data is an input too, for the
// derivatives with respect to that figure; then T is that Dual as well.
template <class S>
struct BasicShipModel {
  template <class T>
  using DesignOf = std::array<T, kDesignVariables>;

  // `seededKey`, a dotted ship-data key, is the input of S's last derivative; only for a
  // Dual S, and empty for none.
  explicit BasicShipModel(const ShipData& data = ShipData{}, std::string_view seededKey = {});

  // The powers that most of the values at a design take: pow is the dearest operation of the
  // model, and a caller that wants several values at one design (the objective and the
  // constraints, the derived quantities, a check of many quantities) takes each once. The
  // overloads below that take them give the bits of those that do not.
  template <class T>
  struct PowersOf {
    T length;  // L^1.6, of the steel weight
    T power;   // the installed power, as power(x)
    // (L B T Cb)^(2/3), which the weight balance of MachineryLaw::kConstant takes; 0 under
    // the other laws, whose balance takes the power instead.
    T volume;
  };
  template <class T = double>
  PowersOf<T> powersAt(const DesignOf<T>& x) const;
  // The powers at `moved`, a design that differs from the one of `at` in its coordinate i
  // alone, those the coordinate leaves kept as they were: none takes the depth, and L^1.6
  // takes the length alone.
  template <class T = double>
  PowersOf<T> powersMoved(const PowersOf<T>& at, const DesignOf<T>& moved, int i) const;

  template <class T = double>
  T objective(const DesignOf<T>& x) const;
  template <class T = double>
  T objective(const DesignOf<T>& x, const PowersOf<T>& p) const;
  CostSplit cost(const Design& x) const;
  CostSplit cost(const Design& x, const PowersOf<double>& p) const;
  // steel + (outfit + machinery), as CostSplit::building() adds them.
  template <class T = double>
  T buildingCost(const DesignOf<T>& x) const;
  template <class T = double>
  T buildingCost(const DesignOf<T>& x, const PowersOf<T>& p) const;
  // g_j(x) with exactly the arithmetic of the whole vector, so either gives the same bits.
  template <class T = double>
  T constraint(int j, const DesignOf<T>& x) const;
  template <class T = double>
  void constraints(const DesignOf<T>& x, std::array<T, kConstraintCount>& g) const;
  template <class T = double>
  void constraints(const DesignOf<T>& x, const PowersOf<T>& p,
                   std::array<T, kConstraintCount>& g) const;

  template <class T = double>
  T steelCost(const DesignOf<T>& x) const;
  template <class T = double>
  T steelCost(const DesignOf<T>& x, const PowersOf<T>& p) const;
  template <class T = double>
  T outfitCost(const DesignOf<T>& x) const;
  S machineryCost() const;  // under MachineryLaw::kConstant: the laws cancel
  template <class T = double>
  T machineryCost(const DesignOf<T>& x) const;  // under the data's machinery law
  template <class T = double>
  T machineryCost(const DesignOf<T>& x, const PowersOf<T>& p) const;
  // Displacement (t) as the weight balance forms it: factor × ρ × L × B × T × Cb.
  template <class T = double>
  T displacement(const DesignOf<T>& x) const;
  // Installed power (the reference ship's unit) and machinery weight (t) under the data's law.
  template <class T = double>
  T power(const DesignOf<T>& x) const;
  template <class T = double>
  T machineryWeight(const DesignOf<T>& x) const;
  template <class T = double>
  T machineryWeight(const DesignOf<T>& x, const PowersOf<T>& p) const;
  // The Froude number and the Watson–Gilfillan block coefficient that constraint 5 uses.
  template <class T = double>
  T froudeNumberAt(const DesignOf<T>& x) const;
  template <class T = double>
  T blockCoefficientLimit(const DesignOf<T>& x) const;
  // With `withYear` false the year in service is left out (zero): the hull's figures alone,
  // at a small part of the cost, for checks that evaluate many designs.
  DerivedQuantities derived(const Design& x, bool withYear = true) const;
  DerivedQuantities derived(const Design& x, const PowersOf<double>& p,
                            bool withYear = true) const;
  // Three of those figures alone, in derived()'s bits: a check of the sixteen corners of the
  // bounds wants these and not the other ten.
  double steelWeight(const Design& x, const PowersOf<double>& p) const;  // t
  double outfitWeight(const Design& x) const;                            // t
  double capacity(const Design& x) const;                                // m³
  // The year in service at the design (service_year.h), and its required freight rate.
  template <class T = double>
  ServiceYearOf<T> serviceYear(const DesignOf<T>& x) const;
  template <class T = double>
  ServiceYearOf<T> serviceYear(const DesignOf<T>& x, const PowersOf<T>& p) const;
  template <class T = double>
  T freightRate(const DesignOf<T>& x) const;
  // Machinery weight per (L B T Cb)^(2/3) V^3 at the design.
  template <class T = double>
  T machineryWeightCoefficient(const DesignOf<T>& x) const;
  template <class T = double>
  T machineryWeightCoefficient(const DesignOf<T>& x, const PowersOf<T>& p) const;
  template <class T = double>
  T weightBalance(const DesignOf<T>& x) const;
  template <class T = double>
  T weightBalance(const DesignOf<T>& x, const PowersOf<T>& p) const;
  template <class T = double>
  T capacityConstraint(const DesignOf<T>& x) const;
  template <class T = double>
  T freeboardConstraint(const DesignOf<T>& x) const;
  template <class T = double>
  T fullnessConstraint(const DesignOf<T>& x) const;
  template <class T = double>
  T blockCoefficientConstraint(const DesignOf<T>& x) const;

  ShipData data;

  // Derived from the data once; each in the order of operations that the results depend on.
  S draught;  // T of the design; deliberately not the reference draught
  S steelCostRate;
  S steelWeightCoefficient;  // steel weight = c · L^1.6 · (B + D)
  S outfitCostRate;
  S outfitWeightCoefficient;  // outfit weight = c · L · B
  S machineryCostRate;
  S machineryWeightPerPower;
  S requiredCapacity;     // m³
  S capacityCoefficient;  // capacity = c · L · B · D
  S minFreeboardRatio;    // least (D − T) / D
  S displacementFactor;   // displacement = c · ρ · L · B · T · Cb; c = Δ_ref / (ρ_ref ∇_ref)
  S requiredDeadweight;   // t
  S froudeNumber;         // at the service speed and the reference length
  S estimatedBlockCoefficient;  // Watson–Gilfillan, at froudeNumber
  S serviceSpeed;  // knots
  S waterDensity;  // t/m³, ρ of the water the design floats in
  S referenceDisplacement;  // t, deadweight + lightship of the reference ship
  S speedPowerFactor;       // (V / V_ref)^3, the admiralty law's speed term
  S speedCubed;             // V^3, of the constant law's machinery coefficient
  S referencePower;  // the reference ship's
  S fittedReferenceTerm;    // a + b Fn of the fitted admiralty law at the reference ship
  // The year in service: the figures as service_year.h names them, and what of it is one
  // number for every design.
  S seaDays;
  S auxiliaryFuel;
  S fuelPerPower;  // t/day per kW at sea: sfoc_main · load · 24 / 10⁶
  S reserveDays;
  S stores;  // k_s √DWT
  S handlingRate;
  S portDays;
  S operatingDays;
  S capitalRecovery;  // CRF
  S runningCost;
  S portCost;  // k_p DWT^0.8 a round trip
  S fuelMargin;
  S fuelPrice;
  S carbonFactor;
  S sfocMain;
  S sfocAuxiliary;
  S eediSpeed;  // knots, V · 0.75^(1/3)
  S requiredEedi;
  S requiredCii;
  S roundTrip;
  // The bounds' values as the bound constraints read them: lower, upper of L, B, D, Cb.
  std::array<S, 2 * kDesignVariables> boundValues;
};

using ShipModel = BasicShipModel<double>;

// The derivatives the optimizer takes: with respect to the four design variables.
using DesignDual = Dual<kDesignVariables>;
// With respect to the four design variables and one figure of the data, the last.
using DataDual = Dual<kDesignVariables + 1>;

}  // namespace shipopt::detail

#endif  // SHIPOPT_SHIP_SHIP_MODEL_H_
