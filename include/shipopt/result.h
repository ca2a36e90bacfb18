#ifndef SHIPOPT_RESULT_H_
#define SHIPOPT_RESULT_H_

#include <memory>
#include <string>
#include <vector>

#include "shipopt/constraints.h"

namespace shipopt {

namespace detail {
struct RunRecord;  // the whole run behind a result, which its documents are written from
}  // namespace detail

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

  std::shared_ptr<const detail::RunRecord> record;  // empty for a refused run
};

}  // namespace shipopt

#endif  // SHIPOPT_RESULT_H_
