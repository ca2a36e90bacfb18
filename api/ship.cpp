/*
 * Wraps ship data in a shared, immutable object, handed over only when validation finds no
 * problem.
 */
#include "shipopt/ship.h"

#include <utility>

#include "shipopt/shipopt.h"

namespace shipopt {

Ship::Ship() : data_(std::make_shared<const ShipData>()) {}

ShipMade makeShip(ShipData data) {
  ShipMade made;
  made.error = validateShipData(data);
  if (!made.error) made.ship = Ship(std::make_shared<const ShipData>(std::move(data)));
  return made;
}

}  // namespace shipopt
