// Optimises the built-in ship with the designer's defaults (the exact method, the bfgs metric,
// exact derivatives, the building cost, from the middle of the ship's bounds), prices its
// requirements, and prints the result's JSON document: the same bytes as
//   shipopt optimize --format=json
// The classic iteration is one option away: options.method = SubproblemMethod::kBranching.
#include <iostream>

#include "shipopt/shipopt.h"

int main() {
  const shipopt::ShipData ship;  // built in; a file: shipopt::loadShipDataFile("my.toml").data
  shipopt::Options options;
  options.sensitivities = true;  // what each requirement costs, as the command always gives
  const shipopt::Result result = shipopt::optimize(ship, options);  // from defaultStart(ship)
  if (result.status == shipopt::ExitStatus::kBadInput) {
    std::cerr << "optimize_ship: " << result.message << '\n';
    return 1;
  }
  std::cout << shipopt::jsonDocument(result, 2) << '\n';
  return std::cout.flush() ? shipopt::exitCode(result.status)
                           : shipopt::exitCode(shipopt::ExitStatus::kOutputFailed);
}
