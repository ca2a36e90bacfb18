#ifndef SHIPOPT_SHIPOPT_H_
#define SHIPOPT_SHIPOPT_H_

// shipopt for C++ programs: optimise the principal dimensions of a ship without printing.
//
//   shipopt::RunRequest request;  // the built-in ship, from the middle of its bounds
//   // request.ship = shipopt::loadShipDataFile("my.toml").data;
//   // exact, bfgs, exact derivatives, building cost; or the classic iteration:
//   // request.options.method = shipopt::SubproblemMethod::kBranching;
//   shipopt::Result result = shipopt::optimize(request);
//   std::cout << shipopt::jsonDocument(result, 2) << '\n';
//
// A run owns everything it changes: optimize() may be called from many threads at once.

#include <optional>
#include <ostream>
#include <string>

#include "shipopt/classic_text.h"
#include "shipopt/constraints.h"
#include "shipopt/export.h"
#include "shipopt/history_file.h"
#include "shipopt/observer.h"
#include "shipopt/options.h"
#include "shipopt/result.h"
#include "shipopt/ship.h"
#include "shipopt/run_request.h"
#include "shipopt/ship_data.h"
#include "shipopt/study.h"
#include "shipopt/version.h"

namespace shipopt {

// Why the ship data cannot be run (a figure that is not finite or not positive, a lower bound
// above its upper bound, figures that together overflow the model within the bounds); nothing
// when they can. A file that loadShipDataFile accepted always passes.
SHIPOPT_API std::optional<Error> validateShipData(const ShipData& ship);

// Where a run starts when its caller names no design: each design variable at the middle of
// the ship's own bounds (a fixed one at its value), with the settings of Start{}. Unlike
// Start{}, the reference ship's design, it lies within the bounds of any ship data.
SHIPOPT_API Start defaultStart(const ShipData& ship);

// One optimisation, the one every client runs. The request is validated first
// (RunRequest::validate): input that fails gives a refused result (status 1, the message
// saying what is wrong) and runs nothing.
SHIPOPT_API Result optimize(const RunRequest& request, Observer* observer = nullptr);
// The same from the ship data, the start and the options as given.
SHIPOPT_API Result optimize(const ShipData& ship, const Start& start,
                             const Options& options = Options{}, Observer* observer = nullptr);
// The same from defaultStart(ship).
SHIPOPT_API Result optimize(const ShipData& ship, const Options& options = Options{},
                             Observer* observer = nullptr);
// The same for ship data checked when they were made (makeShip): only the start and the
// options are checked, the rest is the run itself.
SHIPOPT_API Result optimize(const Ship& ship, const Start& start,
                             const Options& options = Options{}, Observer* observer = nullptr);
SHIPOPT_API Result optimize(const Ship& ship, const Options& options = Options{},
                             Observer* observer = nullptr);

// The result's JSON document, as `shipopt --format=json` prints it for the same run when
// `indent` is 2 (without the final line break); one line when `indent` is negative. Empty for
// a refused run.
SHIPOPT_API std::string jsonDocument(const Result& result, int indent = -1);
// The same document handed to `writer` value by value; nothing for a refused run.
SHIPOPT_API void writeDocument(const Result& result, DocumentWriter& writer);

// The run report that `shipopt --report` prints after a run's own output, for the same run:
// how it ended, the ship data, passes, evaluations, design, costs and every constraint with
// its multiplier. The designer's report that `shipopt optimize` prints: the outcome in words,
// the design, the costs in the ship data's currency and what each requirement and binding
// bound costs (with `allFigures`, every other figure too; the prices need
// Options::sensitivities). Both UTF-8; nothing for a refused run.
SHIPOPT_API void writeRunReport(const Result& result, std::ostream& out);
SHIPOPT_API void writeDesignerReport(const Result& result, std::ostream& out,
                                     bool allFigures = false);

// A CSV header and a result's row under it: the result columns of `shipopt sweep`'s rows
// (status, end, end_reason, message, converged, passes, …, g.<id> and u.<id> of every
// constraint, and with `sensitivities` d_objective.<key> and d_building_cost.<key> of every
// ship-data key), without the sweep's row number and inputs, and without line breaks. A
// refused run's row holds its status, "refused" twice and its message.
SHIPOPT_API std::string csvHeader(bool sensitivities = false);
SHIPOPT_API std::string csvRow(const Result& result, bool sensitivities = false);

}  // namespace shipopt

#endif  // SHIPOPT_SHIPOPT_H_
