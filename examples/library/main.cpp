// Optimises the built-in ship from the reference ship's own design with the exact subproblem
// and the bfgs metric, and prints the result's JSON document: the same bytes as
//   shipopt --qp=exact --metric=bfgs --format=json --start=264,45,23.2,0.8214
#include <iostream>

#include "shipopt/shipopt.h"

int main() {
  shipopt::Options options;
  options.method = shipopt::SubproblemMethod::kExact;
  options.metric = shipopt::Metric::kBfgs;
  const shipopt::Result result = shipopt::optimize(shipopt::ShipData{}, shipopt::Start{}, options);
  if (result.status == 1) {
    std::cerr << "optimize_ship: " << result.message << '\n';
    return 1;
  }
  std::cout << shipopt::jsonDocument(result, 2) << '\n';
  return std::cout.flush() ? result.status : 4;
}
