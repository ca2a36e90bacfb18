#ifndef SHIPOPT_OBSERVER_H_
#define SHIPOPT_OBSERVER_H_

#include <string>

#include "shipopt/constraints.h"
#include "shipopt/export.h"

namespace shipopt {

// What one accepted pass did.
struct PassInfo {
  int pass = 0;     // from 1
  Design design{};  // the accepted design
  double objective = 0.0;
  double maxViolation = 0.0;  // max(0, g_j) over the start's constraints
  double descentFunction = 0.0;
  double penalty = 0.0;
  double stepSize = 0.0;         // t of the accepted trial
  double directionLength = 0.0;  // ‖d‖ of the pass's direction
  bool elastic = false;          // the pass's linearised constraints had no common point
  int subproblemWork = 0;  // pivots (branching) or iterations (exact) of the pass's subproblem
  bool metricRestarted = false;  // the quasi-Newton metric restarted before the pass's subproblem
};

// Watches a run on the thread that runs it; it never changes the run's numbers.
class SHIPOPT_API Observer {
 public:
  virtual ~Observer() = default;
  // After each accepted pass; false cancels the run, which then ends as "stopped" at this
  // pass's design.
  virtual bool onPass(const PassInfo&) { return true; }
  // A condition the run survives and goes on from, in a sentence: a tableau dump that cannot
  // be written, a branching search that ran out of tableaux.
  virtual void onWarning(const std::string&) {}
};

}  // namespace shipopt

#endif  // SHIPOPT_OBSERVER_H_
