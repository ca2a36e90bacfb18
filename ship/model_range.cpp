#include "ship/model_range.h"

#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "ship/ship_data_keys.h"
#include "ship/ship_model.h"

namespace shipopt::detail {

namespace {

constexpr int kCorners = 1 << kDesignVariables;

// A corner with what most quantities take there, each taken once for all of them: a check
// of every case of a study evaluates seventeen quantities at sixteen corners, and their
// powers were most of its cost.
struct Corner {
  Design x{};
  ShipModel::PowersOf<double> powers{};
  CostSplit cost;
  double steelWeight = 0.0;   // t
  double outfitWeight = 0.0;  // t
  double capacity = 0.0;      // m³
  double referenceBuilding = 0.0;  // the reference ship's building cost, the same at each
};

struct Quantity {
  const char* name;
  double (*value)(const ShipModel& model, const Corner& at);
};

double buildingCostOverReference(const ShipModel&, const Corner& at) {
  return at.cost.building() / at.referenceBuilding;
}

// In the order they are formed: a cost before the objective and the sums it enters.
const Quantity kQuantities[] = {
    {"the steel cost", [](const ShipModel&, const Corner& at) { return at.cost.steel; }},
    {"the outfit cost", [](const ShipModel&, const Corner& at) { return at.cost.outfit; }},
    {"the machinery cost", [](const ShipModel&, const Corner& at) { return at.cost.machinery; }},
    {"the building cost", [](const ShipModel&, const Corner& at) { return at.cost.building(); }},
    {"the objective",
     [](const ShipModel& m, const Corner& at) { return m.objective(at.x, at.powers); }},
    {"the building cost over the reference ship's", buildingCostOverReference},
    {"the steel weight", [](const ShipModel&, const Corner& at) { return at.steelWeight; }},
    {"the outfit weight", [](const ShipModel&, const Corner& at) { return at.outfitWeight; }},
    {"the machinery weight coefficient",
     [](const ShipModel& m, const Corner& at) {
       return m.machineryWeightCoefficient(at.x, at.powers);
     }},
    {"the machinery weight",
     [](const ShipModel& m, const Corner& at) { return m.machineryWeight(at.x, at.powers); }},
    {"the displacement",
     [](const ShipModel& m, const Corner& at) { return m.displacement(at.x); }},
    {"the capacity", [](const ShipModel&, const Corner& at) { return at.capacity; }},
    {"the weight balance",
     [](const ShipModel& m, const Corner& at) { return m.weightBalance(at.x, at.powers); }},
    {"the capacity constraint",
     [](const ShipModel& m, const Corner& at) { return m.capacityConstraint(at.x); }},
    {"the freeboard",
     [](const ShipModel& m, const Corner& at) { return m.freeboardConstraint(at.x); }},
    {"the fullness",
     [](const ShipModel& m, const Corner& at) { return m.fullnessConstraint(at.x); }},
    {"the block coefficient limit",
     [](const ShipModel& m, const Corner& at) { return m.blockCoefficientConstraint(at.x); }},
};

// Checked only for data that ask for the year in service, so that the classic data are refused
// as they always were. A year whose cargo is not positive is finite and still no answer; that
// is left to the figures the owner gives.
const Quantity kYearQuantities[] = {
    {"the capital recovery factor",
     [](const ShipModel& m, const Corner&) { return m.capitalRecovery; }},
    {"the required freight rate",
     [](const ShipModel& m, const Corner& at) {
       return m.serviceYear(at.x, at.powers).freightRate;
     }},
    {"the attained EEDI",
     [](const ShipModel& m, const Corner& at) {
       return m.serviceYear(at.x, at.powers).attainedEedi;
     }},
    {"the attained CII",
     [](const ShipModel& m, const Corner& at) {
       return m.serviceYear(at.x, at.powers).attainedCii;
     }},
};

// Bit i of k picks the upper bound of variable i. With k = 5, binary 0101, length and depth take
// their upper bounds, breadth and block coefficient their lower ones.
Design corner(const DesignBounds& b, int k) {
  const Bound* bounds[kDesignVariables] = {&b.length, &b.breadth, &b.depth, &b.blockCoefficient};
  Design x{};
  for (int i = 0; i < kDesignVariables; ++i) {
    x[i] = ((k >> i) & 1) != 0 ? bounds[i]->upper : bounds[i]->lower;
  }
  return x;
}

using Corners = std::array<Corner, kCorners>;

Corners cornersOf(const ShipModel& model) {
  const ReferenceShip& ref = model.data.referenceShip;
  const double referenceBuilding =
      model.cost({ref.length, ref.breadth, ref.depth, ref.blockCoefficient}).building();
  Corners corners;
  for (int k = 0; k < kCorners; ++k) {
    Corner& at = corners[k];
    at.x = corner(model.data.bounds, k);
    // Corner k is corner k − 2^i moved along coordinate i alone: the depth where k has it,
    // which keeps every power, else its highest coordinate.
    constexpr int kDepth = 2;
    int i = kDesignVariables - 1;
    while (i >= 0 && ((k >> i) & 1) == 0) --i;
    if (((k >> kDepth) & 1) != 0) i = kDepth;
    at.powers = i < 0 ? model.powersAt(at.x)
                      : model.powersMoved(corners[k ^ (1 << i)].powers, at.x, i);
    at.cost = model.cost(at.x, at.powers);
    at.steelWeight = model.steelWeight(at.x, at.powers);
    at.outfitWeight = model.outfitWeight(at.x);
    at.capacity = model.capacity(at.x);
    at.referenceBuilding = referenceBuilding;
  }
  return corners;
}

struct NotFinite {
  const Quantity* quantity = nullptr;  // none: every quantity is finite
  Design at{};
};

bool finiteAtEveryCorner(const ShipData& data, const Quantity& quantity) {
  const ShipModel model(data);
  for (const Corner& at : cornersOf(model)) {
    if (!std::isfinite(quantity.value(model, at))) return false;
  }
  return true;
}

template <std::size_t N>
NotFinite firstNotFiniteOf(const ShipModel& model, const Corners& corners,
                           const Quantity (&quantities)[N]) {
  for (const Quantity& quantity : quantities) {
    for (const Corner& at : corners) {
      if (!std::isfinite(quantity.value(model, at))) return {&quantity, at.x};
    }
  }
  return {};
}

NotFinite firstNotFinite(const ShipData& data) {
  const ShipModel model(data);
  const Corners corners = cornersOf(model);
  const NotFinite fault = firstNotFiniteOf(model, corners, kQuantities);
  if (fault.quantity != nullptr || !data.serviceYear) return fault;
  return firstNotFiniteOf(model, corners, kYearQuantities);
}

// Every figure by its dotted key, pointing into `data`.
std::vector<std::pair<std::string, double*>> figures(ShipData& data) {
  // The pointers hold only while `data` stays where it is.
  std::vector<std::pair<std::string, double*>> all;
  for (const NumberKey& number : numberKeys()) {
    all.emplace_back(std::string(number.table) + "." + std::string(number.name),
                     &number.field(data));
  }
  for (const BoundKey& bound : boundKeys()) {
    const std::string name = std::string(kBoundsTable) + "." + std::string(bound.name) + ".";
    all.emplace_back(name + std::string(kLowerSuffix), &bound.field(data).lower);
    all.emplace_back(name + std::string(kUpperSuffix), &bound.field(data).upper);
  }
  return all;
}

std::string designText(const Design& x) {
  return "(L, B, D, Cb) = (" + roundTripText(x[0]) + ", " + roundTripText(x[1]) + ", " +
         roundTripText(x[2]) + ", " + roundTripText(x[3]) + ")";
}

}  // namespace

ModelRangeFault modelRangeFault(const ShipData& data) {
  const NotFinite fault = firstNotFinite(data);
  if (fault.quantity == nullptr) return {};

  ShipData builtIn;
  ShipData trial = data;
  const auto given = figures(trial);
  const auto defaults = figures(builtIn);
  // One past the last index stands for "no figure blamed".
  std::size_t blamed = given.size();
  bool blamedMends = false;
  // Below any absolute value, so the first figure that differs can take the lead even if it mends
  // nothing.
  double blamedDistance = -1.0;
  for (std::size_t k = 0; k < given.size(); ++k) {
    const double value = *given[k].second;
    const double original = *defaults[k].second;
    if (value == original) continue;
    *given[k].second = original;
    // The given value goes back right after this test, so each figure is judged with the others as
    // given.
    const bool mends = finiteAtEveryCorner(trial, *fault.quantity);
    *given[k].second = value;
    // The logarithm measures by factor, which lets figures of different units compare: 1000 times
    // too large and 1000 times too small are both about 6.9 away.
    const double distance = std::fabs(std::log(value / original));
    // A figure that mends the model alone outranks any that does not.
    if ((mends && !blamedMends) || (mends == blamedMends && distance > blamedDistance)) {
      // The distance is replaced along with the rank: a mending figure at 2.3 displaces one at
      // 13.8 that does not mend. On equal rank and distance the earlier figure stays.
      blamed = k;
      blamedMends = mends;
      blamedDistance = distance;
    }
  }
  const std::string where = std::string(fault.quantity->name) + " is not finite at the design " +
                            designText(fault.at) + " within the bounds";
  // The key is empty but the reason is not, and callers tell a fault by the reason.
  if (blamed == given.size()) return {"", where};
  const double value = *given[blamed].second;
  const char* size = value > *defaults[blamed].second ? "too large" : "too small";
  return {given[blamed].first,
          given[blamed].first + " " + roundTripText(value) + " is " + size + ": " + where};
}

}  // namespace shipopt::detail
