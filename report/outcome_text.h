#ifndef SHIPOPT_REPORT_OUTCOME_TEXT_H_
#define SHIPOPT_REPORT_OUTCOME_TEXT_H_

#include <string>

#include "descent/run_result.h"

namespace shipopt::detail {

// How a run came out, in the words its reports and pictures use: one place, so that the
// report's first line and a picture's title never disagree, and so that a new end or verdict
// is worded once.

// "optimum: the convergence test held after 4 passes", "no feasible design: …",
// "stalled after 12 passes: …"; without a final stop.
std::string outcomeSentence(const OptimizeResult& result);

// A picture's title: "Optimum 59.9 M USD at L 266 m, B 45 m, D 24.6 m, Cb 0.846 — 4 passes",
// "No feasible design after 9 passes", "Stalled after 12 passes", and so on.
std::string outcomeTitle(const OptimizeResult& result, const std::string& currency);

}  // namespace shipopt::detail

#endif  // SHIPOPT_REPORT_OUTCOME_TEXT_H_
