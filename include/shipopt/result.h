#ifndef SHIPOPT_RESULT_H_
#define SHIPOPT_RESULT_H_

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shipopt/constraints.h"

namespace shipopt {

namespace detail {
struct RunRecord;  // the whole run behind a result, which its documents are written from
}  // namespace detail

// A requirement the design of least violation misses, in the ship's terms.
struct Shortfall {
  int constraint = 0;  // j, from 0 to 5
  double amount = 0.0;  // how far it is short, in `unit`
  std::string unit;     // "t", "m³", "m", or empty for a ratio
  std::string text;     // "the weight balance is short by 143 t of displacement"
};

// One figure of the ship data changed alone until an impossible ship just becomes possible.
struct Change {
  std::string key;  // "requirements.deadweight", …, "bounds.length.upper"
  double from = 0.0;
  double to = 0.0;   // NaN when no value of this figure alone will do
  std::string unit;  // "t", "m³", "knots", "m", or empty
};

// Why no design meets the requirements within the bounds: the design that misses them by
// least, by how much, and what alone would change that.
struct Verdict {
  double leastViolation = 0.0;  // max(0, g_0..g_5) at `design`, dimensionless
  Design design{};
  std::vector<Shortfall> shortfalls;
  std::vector<Change> changes;
};

// How a run ended and where: a plain summary. A run that validation refused has status 1,
// end "bad-input", the reason in `message`, and nothing else.
struct Result {
  int status = 0;   // the exit status the command line ends such a run with, 0 to 5
  std::string end;  // "converged", "stalled", "pass-limit", "stopped", …, "bad-input"
  bool converged = false;
  std::string message;  // the end in a sentence, for the ends that cannot continue why
  int passes = 0;
  Design design{};
  double objective = 0.0;
  double buildingCost = 0.0;  // steel + outfit + machinery
  double steelCost = 0.0;
  double outfitCost = 0.0;
  double machineryCost = 0.0;
  std::vector<double> constraints;  // g_j, j from 0, the start's constraintCount of them
  std::vector<double> multipliers;  // u_j of the last subproblem that gave a direction
  // Only for an impossible ship (status 5) in exact mode with all fourteen constraints.
  std::optional<Verdict> verdict;

  std::shared_ptr<const detail::RunRecord> record;  // empty for a refused run
};

}  // namespace shipopt

#endif  // SHIPOPT_RESULT_H_
