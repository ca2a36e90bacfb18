#ifndef SHIPOPT_SHIP_DATA_H_
#define SHIPOPT_SHIP_DATA_H_

#include <string>
#include <string_view>

#include "shipopt/export.h"

namespace shipopt {

// The ship whose weights and costs the parametric laws scale from.
struct ReferenceShip {
  double length = 264.0;                   // m
  double breadth = 45.0;                   // m
  double depth = 23.2;                     // m
  double blockCoefficient = 0.8214;
  double draught = 16.9;                   // m
  double waterDensity = 1.025;             // t/m³, of the water it floats in at that draught
  double deadweight = 150960.0;            // t
  double lightship = 18269.0;              // t
  double power = 17682.666666666668;       // kW; the double nearest to 53048 / 3
  double serviceSpeed = 13.5;              // knots, the speed at which it needs `power`
  double freeboard = 6.996;                // m, least freeboard at the reference depth
  double capacity = 169380.0;              // m³
  double steelWeight = 15289.0;            // t
  double outfitWeight = 1694.0;            // t
  double machineryWeight = 1281.0;         // t
  double steelCostRate = 972.8;            // per t
  double outfitCostRate = 20256.0;         // per t
  double machineryCostRate = 7760.0;       // per t
};

// What the owner asks of the new ship.
struct Requirements {
  double deadweight = 160000.0;  // t
  double capacity = 179000.0;    // m³
  double serviceSpeed = 13.5;    // knots
  double draught = 17.2;         // m, the design draught
  double waterDensity = 1.025;   // t/m³, of the water the design floats in
};

struct Bound {
  double lower;
  double upper;
};

// [lower, upper] of each design variable; they become the bound constraints.
struct DesignBounds {
  Bound length{250.0, 284.0};
  Bound breadth{45.0, 45.0};
  Bound depth{20.0, 26.0};
  Bound blockCoefficient{0.5, 0.9};
};

// How the machinery follows the design.
enum class MachineryLaw {
  kConstant,   // the reference ship's machinery weight and cost at every design
  kAdmiralty,  // power = P_ref (Δ / Δ_ref)^(2/3) (V / V_ref)^3, weight = weight per power × P
};

// Which length the Froude number of the block-coefficient limit is taken at.
enum class FroudeLength {
  kReference,  // the reference ship's: the limit is one number for every design
  kDesign,     // the design's own: a longer ship may be fuller
};

// The laws the model scales the reference ship by; the defaults are the built-in model.
struct ModelLaws {
  MachineryLaw machinery = MachineryLaw::kConstant;
  FroudeLength froudeLength = FroudeLength::kReference;
};

// What the costs are counted in: the reference ship's cost rates, and so every cost a run
// reports, are in this currency. The model never reads it; the reports name it.
struct Economics {
  std::string currency = "USD";
};

// Everything the ship problem is built from; the defaults are the built-in ship.
struct ShipData {
  ReferenceShip referenceShip;
  Requirements requirements;
  DesignBounds bounds;
  ModelLaws model;
  Economics economics;
};

// The outcome of reading ship data. A refused file leaves `data` at the built-in values and
// says why in `message`, naming the file, the line and the key.
struct ShipDataLoad {
  bool ok = true;
  ShipData data;
  std::string message;
};

// A TOML file of the tables [reference_ship], [requirements], [bounds], [model] and
// [economics]; every key optional.
SHIPOPT_API ShipDataLoad loadShipDataFile(const std::string& path);
// The same from text in memory; `name` labels the messages.
SHIPOPT_API ShipDataLoad parseShipData(std::string_view text, const std::string& name);
// The data in the file format, with units and comments, every number reading back to the same
// double.
SHIPOPT_API std::string shipDataTemplate(const ShipData& data = ShipData{});

}  // namespace shipopt

#endif  // SHIPOPT_SHIP_DATA_H_
