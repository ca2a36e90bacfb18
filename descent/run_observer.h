#ifndef SHIPOPT_DESCENT_RUN_OBSERVER_H_
#define SHIPOPT_DESCENT_RUN_OBSERVER_H_

#include <string>

#include "descent/run_result.h"
#include "qp/tableau.h"

namespace shipopt::detail {

// What a caller may watch while a run goes on (the classic text, a history file, a plot).
// Called on the thread that runs the optimisation; it never changes the run's numbers.
class RunObserver {
 public:
  enum class Next { kContinue, kStop };

  virtual ~RunObserver() = default;

  // After each accepted pass; kStop ends the run (RunEnd::kStopped), e.g. when an output that
  // the caller writes has failed.
  virtual Next onPass(const PassRecord&) { return Next::kContinue; }
  // The initial Phase-I tableau of each branching subproblem, before its search.
  virtual void onInitialTableau(const Tableau&) {}
  // A condition the run survives (a search that ran out of tableaux, an unwritable dump).
  virtual void onWarning(const std::string&) {}
};

}  // namespace shipopt::detail

#endif  // SHIPOPT_DESCENT_RUN_OBSERVER_H_
