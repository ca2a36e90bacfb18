#ifndef SHIPOPT_SHIP_H_
#define SHIPOPT_SHIP_H_

#include <memory>
#include <optional>
#include <utility>

#include "shipopt/export.h"
#include "shipopt/options.h"
#include "shipopt/ship_data.h"

namespace shipopt {

struct ShipMade;

// Ship data that can be run, checked once, when made: every figure finite and positive, no
// lower bound above its upper bound, and the model's figures finite within the bounds (what
// validateShipData asks). The data are read-only from then on, so optimize() takes a Ship
// without checking it again; copies share the one checked record and may be used from many
// threads at once. Fill a ShipData (read from a file, built field by field or key by key),
// then make a Ship of it for as many runs as need it.
class Ship {
 public:
  // The built-in ship, ShipData{}, which passes every check.
  SHIPOPT_API Ship();

  const ShipData& data() const { return *data_; }

 private:
  explicit Ship(std::shared_ptr<const ShipData> data) : data_(std::move(data)) {}
  friend SHIPOPT_API ShipMade makeShip(ShipData data);

  std::shared_ptr<const ShipData> data_;  // never empty
};

// A Ship, or why the data cannot be one.
struct ShipMade {
  std::optional<Ship> ship;    // set when the data passed
  std::optional<Error> error;  // set when they did not: validateShipData's message
};

// The data checked as validateShipData checks them and, when they pass, kept as a Ship.
SHIPOPT_API ShipMade makeShip(ShipData data);

}  // namespace shipopt

#endif  // SHIPOPT_SHIP_H_
