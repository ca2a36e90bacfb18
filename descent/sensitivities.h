#ifndef SHIPOPT_DESCENT_SENSITIVITIES_H_
#define SHIPOPT_DESCENT_SENSITIVITIES_H_

#include <string>
#include <vector>

#include "descent/options.h"
#include "ship/constraint_table.h"
#include "ship/ship_data.h"

namespace shipopt::detail {

struct OptimizeResult;

// How the optimum moves with one figure p of the ship data, the active set held fixed.
struct Sensitivity {
  std::string key;            // the dotted ship-data key of p
  double objective = 0.0;     // d f* / dp = ∂L/∂p at (x*, u*), L = f + Σ u_j g_j
  double buildingCost = 0.0;  // d C(x*(p); p) / dp, the building cost along the optimum
  // d R(x*(p); p) / dp, the required freight rate along the optimum: only where the run
  // shows the year in service (Sensitivities::serviceYear).
  double freightRate = 0.0;
  Design design{};            // d x* / dp
};

// Every numeric ship-data key's sensitivity at a converged run's final design, or why there
// are none (`entries` empty, `why` set). In exact mode a converged run is a polished one and
// the active set is the polish's; in branching mode it is the constraints within the active
// tolerance.
struct Sensitivities {
  std::vector<Sensitivity> entries;  // in the order of shipDataKeys()
  // The active set is degenerate: an active constraint's multiplier lies within 1e-9 of 0,
  // or a constraint that holds with equality has a normal dependent on the active ones. A
  // figure's move can then change the active set either way, and the one-sided derivatives
  // differ from these, which hold the set fixed.
  bool degenerate = false;
  std::string why;
  bool serviceYear = false;  // the entries price the year's figures and the freight rate too
  bool ok() const { return why.empty(); }
};

// From the derivatives of the model with respect to the design and to each figure, exact in
// dual numbers at x*; the second derivatives of the Lagrangian that the design's move needs
// are central differences of those exact first ones. The design's move solves the KKT system
// of the active constraints (equality pairs counted once):
//   [∇²L  Aᵀ] [dx/dp]     [∂∇L/∂p]
//   [A    0 ] [du/dp] = − [∂g_A/∂p].
Sensitivities sensitivitiesAt(const ShipData& data, Objective objective,
                              const OptimizeResult& result);

}  // namespace shipopt::detail

#endif  // SHIPOPT_DESCENT_SENSITIVITIES_H_
