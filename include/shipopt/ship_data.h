#ifndef SHIPOPT_SHIP_DATA_H_
#define SHIPOPT_SHIP_DATA_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shipopt/export.h"
#include "shipopt/error.h"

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
  // power = P_ref F(x) / F(x_ref), F = Δ^(2/3) V^3 / (a(Cb) + b(Cb) Fn): the admiralty
  // coefficient fitted to the hull's fullness and Froude number; weight as kAdmiralty
  kAdmiraltyFitted,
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
// reports, are in this currency. The model never reads `currency`; the reports name it. The
// figures price the ship's year in service: its capital charge, running and voyage costs.
struct Economics {
  std::string currency = "USD";
  double fuelPrice = 600.0;                  // per t of fuel
  double sfocMain = 190.0;                   // g/kWh, the main engine's fuel consumption
  double sfocAuxiliary = 215.0;              // g/kWh, the auxiliary engines'
  double auxiliaryFuel = 0.2;                // t/day, at sea and in port
  double interestRate = 0.08;                // a year
  double shipLife = 20.0;                    // years
  double runningCostCoefficient = 40000.0;   // a year per t^0.3 of deadweight
  double portCostCoefficient = 6.3;          // per round trip per t^0.8 of deadweight
  double fuelMargin = 1.05;                  // fuel bought over fuel burnt
};

// How the ship is worked: one round trip is the sea passage both ways and the cargo handled
// at each end.
struct Operation {
  double roundTrip = 7200.0;       // nm at sea per round trip
  double operatingDays = 350.0;    // days a year
  double handlingRate = 40000.0;   // t/day, loading and discharging each
  double portDays = 1.0;           // days in port per round trip besides cargo handling
  double reserveDays = 5.0;        // days of fuel carried beyond the sea days
  double storesCoefficient = 2.0;  // t of crew, stores and water per √t of deadweight
  double serviceLoad = 1.0;        // share of the installed power used at sea
};

// What the emissions figures are counted by.
struct Regulation {
  double carbonFactor = 3.114;  // t CO₂ per t of fuel
  double ciiReduction = 11.0;   // %, the reduction of the required CII in the year rated
};

// Everything the ship problem is built from; the defaults are the built-in ship.
struct ShipData {
  ReferenceShip referenceShip;
  Requirements requirements;
  DesignBounds bounds;
  ModelLaws model;
  Economics economics;
  Operation operation;
  Regulation regulation;
  // The results add the ship's year in service (fuel, cargo, emissions, costs a year and the
  // required freight rate). A file sets it by holding [operation], [regulation] or an
  // [economics] figure, a dotted key by naming one; a caller that fills those in sets it.
  bool serviceYear = false;
};

// The outcome of reading ship data. A refused file leaves `data` at the built-in values and
// says why in `message`, naming the file, the line and the key.
struct ShipDataLoad {
  bool ok = true;
  ShipData data;
  std::string message;
};

// A TOML file of the tables [reference_ship], [requirements], [bounds], [model],
// [economics], [operation] and [regulation]; every key optional.
SHIPOPT_API ShipDataLoad loadShipDataFile(const std::string& path);
// The same from text in memory; `name` labels the messages.
SHIPOPT_API ShipDataLoad parseShipData(std::string_view text, const std::string& name);
// Ship data made key by key, as a file's tables and keys would set them (a Python dict's): each
// takes the key a file writes ("requirements.deadweight", "model.machinery",
// "economics.currency", "bounds.length") and checks the value as the file's reader does,
// refusing an unknown key or a bad value in the reader's words, without a line, and leaving
// `ship` as it was. A figure of [economics], [operation] or [regulation] asks for the year in
// service, as in a file.
SHIPOPT_API std::optional<Error> setShipDataValue(ShipData& ship, std::string_view key,
                                                  double value);
// A law's word ("admiralty") or a name ("EUR").
SHIPOPT_API std::optional<Error> setShipDataValue(ShipData& ship, std::string_view key,
                                                  std::string_view text);
// No key takes a truth value; refused as the reader refuses one.
SHIPOPT_API std::optional<Error> setShipDataValue(ShipData& ship, std::string_view key,
                                                  bool value);
// [lower, upper] of bounds.<variable>, each a figure, the lower not above the upper; an array
// of another length, or for a key that is no bound, is refused as the reader refuses it.
SHIPOPT_API std::optional<Error> setShipDataValue(ShipData& ship, std::string_view key,
                                                  const std::vector<double>& values);
// A table named, with or without keys, as a file's [table]: refused when the ship data have no
// such table; [operation] and [regulation] ask for the year in service.
SHIPOPT_API std::optional<Error> useShipDataTable(ShipData& ship, std::string_view table);

// The data in the file format, with units and comments, every number reading back to the same
// double.
SHIPOPT_API std::string shipDataTemplate(const ShipData& data = ShipData{});

}  // namespace shipopt

#endif  // SHIPOPT_SHIP_DATA_H_
