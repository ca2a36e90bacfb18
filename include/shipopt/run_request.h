#ifndef SHIPOPT_RUN_REQUEST_H_
#define SHIPOPT_RUN_REQUEST_H_

#include <optional>
#include <string>

#include "shipopt/export.h"
#include "shipopt/options.h"
#include "shipopt/ship.h"

namespace shipopt {

// How far the branching search of one subproblem may go before the run gives up (status 2);
// none: the search's own limits.
struct BranchingLimits {
  std::optional<int> maxGenerations;  // generations of tableaux searched
  std::optional<int> maxMatrices;     // pivots made, that is tableaux produced
};

// One run as a client asks for it: the ship, where the descent starts and how it is steered,
// and how the run is made. Every client builds one: the command line, a study's cases, a C++
// caller and the Python module.
struct RunRequest {
  Ship ship;    // checked when it was made (makeShip), so a run does not check it again
  Start start;  // its constraint count and settings always; its design unless `shipStart`
  // The descent starts from the middle of the ship's own bounds (defaultStart(ship).design),
  // which lies within them whatever size of ship they describe; false: from start.design.
  bool shipStart = true;
  Options options;
  // The branching method writes each subproblem's initial Phase-I tableau to this file,
  // replacing it; empty: no dump. The exact method has no tableau and writes nothing.
  std::string tableauDump;
  BranchingLimits searchLimits;  // the branching method's

  // The start the run takes: `start`, with the design of the ship's bounds when `shipStart`.
  SHIPOPT_API Start startInUse() const;
  // Why the request cannot be run, its start checked first, then its options; nothing when
  // it can.
  SHIPOPT_API std::optional<Error> validate() const;
};

}  // namespace shipopt

#endif  // SHIPOPT_RUN_REQUEST_H_
