#ifndef SHIPOPT_RESULT_H_
#define SHIPOPT_RESULT_H_

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shipopt/constraints.h"
#include "shipopt/export.h"
#include "shipopt/observer.h"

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

// How a run ended. Every end but kConverged, kStopped and kBadInput is one that the run's
// method could go no further from; Result::message says why.
enum class RunEnd {
  kConverged,         // short direction and small violation
  kStalled,           // an accepted step moved no component by more than the threshold
  kPassLimit,         // the pass limit was reached without convergence
  kStopped,           // the observer asked the run to stop
  kGaveUp,            // a subproblem search passed its limits
  kZeroDirection,     // a direction of length 0 reached the line search
  kStepVanished,      // the step size halved to 0 without an accepted trial
  kSubproblemFailed,  // the subproblem could not be set up or solved at all
  kInfeasible,        // no design meets the requirements within the bounds
  kNotFinite,         // the run would have finished at a design whose cost is no number
  kBadInput,          // validation refused the ship data, start or options: nothing ran
};

// The end's own name for scripts, as a run's JSON document gives it under "end_reason":
// "converged", "stalled", "pass-limit", "stopped", "gave-up", "zero-direction",
// "step-vanished", "subproblem-failed", "infeasible", "not-finite"; "bad-input" for a refused
// run, which has no document.
SHIPOPT_API const char* name(RunEnd end);
// The kind of end, as the document gives it under "end": "converged", "stopped", "gave up",
// "could not continue", "infeasible"; "bad input" for a refused run.
SHIPOPT_API const char* kindName(RunEnd end);

// The exit status `shipopt` ends such a run with, which the JSON document gives as "status".
enum class ExitStatus {
  kFinished = 0,          // the run finished (with the exact method, at a certified optimum)
  kBadInput = 1,          // bad usage or input: nothing ran
  kGaveUp = 2,            // the subproblem search gave up
  kCannotContinue = 3,    // the iteration could not continue
  kOutputFailed = 4,      // an output could not be written (the command line's alone)
  kInfeasible = 5,        // no feasible design
};

// The status as the number the program exits with.
constexpr int exitCode(ExitStatus status) { return static_cast<int>(status); }

// Points evaluated by the run; see the JSON document's "evaluations".
struct Evaluations {
  long objective = 0;    // points at which the objective was evaluated
  long constraints = 0;  // points at which the constraint vector was evaluated
  long gradients = 0;    // points at which derivatives were taken, the final residual's included
};

// A figure of the ship at the final design: displacement, weights, speed, … and, where the run
// shows the year in service, its fuel, days, cargo and rates.
// Its name and unit are the program's own texts, which last as long as it does.
struct Quantity {
  const char* name = "";  // "displacement", …, as the document's "derived" keys
  const char* unit = "";  // "t", "m", "knots", …, or empty for a ratio
  double value = 0.0;
};

// One constraint g_j ≤ 0 at the final design; constraintName(ship, index) says it in words.
struct ConstraintResult {
  int index = 0;        // j, from 0
  const char* id = "";  // constraintId(j): "weight_balance_upper", …, as the document's ids
  double value = 0.0;
  bool active = false;    // within the active tolerance of 0
  bool violated = false;  // above the violation tolerance
  // u_j of the last subproblem that gave a direction; NaN where no subproblem gave one.
  double multiplier = 0.0;
};

// Exact mode's Newton polish of a converged design to its KKT point.
struct Polish {
  bool polished = false;  // the point was certified; otherwise refused, `reason` says why
  std::string reason;
  int newtonSteps = 0;
  double violationBefore = 0.0;  // max(0, g_j) at the converged design
  double violationAfter = 0.0;   // at the point the steps reached; NaN where they met no number
};

// d/dp of the optimum for one numeric ship-data figure p, the active set held fixed.
struct Sensitivity {
  std::string key;            // the dotted ship-data key of p
  double objective = 0.0;     // d f* / dp
  double buildingCost = 0.0;  // d C(x*(p); p) / dp
  double freightRate = 0.0;   // d R / dp, where `Sensitivities::serviceYear`; else 0
  Design design{};            // d x* / dp
};

struct Sensitivities {
  std::vector<Sensitivity> entries;  // every numeric ship-data key; none when `why` says why
  std::string why;                   // empty when the entries are there
  bool degenerate = false;  // the active set is degenerate: one-sided derivatives may differ
  bool serviceYear = false;  // the entries hold freight-rate derivatives too
};

// How a run ended and where, as values. A run that validation refused has status kBadInput,
// end kBadInput, the reason in `message`, and nothing else.
struct Result {
  ExitStatus status = ExitStatus::kFinished;
  RunEnd end = RunEnd::kConverged;
  bool converged = false;  // the convergence test held (a stopped run may still have converged)
  std::string message;     // the end in a sentence, for the ends that cannot continue why
  int passes = 0;
  std::vector<int> elasticPasses;   // the passes whose direction came from the elastic subproblem
  std::vector<int> metricRestarts;  // the passes at which the quasi-Newton metric restarted
  Evaluations evaluations;
  Design design{};
  double objective = 0.0;
  double buildingCost = 0.0;  // steel + outfit + machinery
  double steelCost = 0.0;
  double outfitCost = 0.0;
  double machineryCost = 0.0;
  std::vector<Quantity> derived;  // in the document's order
  std::string ciiRating;          // "A" to "E" where the run shows the year in service, else empty
  double maxViolation = 0.0;      // max(0, g_j) over the start's constraints
  std::vector<double> constraints;  // g_j, j from 0, the start's constraintCount of them
  std::vector<double> multipliers;  // u_j of the last subproblem that gave a direction
  std::vector<ConstraintResult> constraintResults;  // the same constraints, each in full
  // ‖∇f + Σ u_j ∇g_j‖ / ‖∇f‖ at the final design; NaN without multipliers.
  double stationarityResidual = 0.0;
  std::optional<Polish> polish;  // exact mode, when the convergence test held at least once
  int pivots = 0;                // of the search that gave up (end kGaveUp)
  std::vector<Shortfall> shortfalls;  // what the final design misses, for an impossible ship
  // Only for an impossible ship (status 5) in exact mode with all fourteen constraints.
  std::optional<Verdict> verdict;
  std::optional<Sensitivities> sensitivities;  // when Options::sensitivities asked for them
  std::vector<PassInfo> history;               // every accepted pass, when Options::history

  std::shared_ptr<const detail::RunRecord> record;  // empty for a refused run
};

// Takes a result's JSON document value by value, in the document's order, without its text: a
// binding builds its own objects from it (equal to the text's, read back), and nothing is
// parsed. A number that is not finite comes as null, as the text writes it.
class SHIPOPT_API DocumentWriter {
 public:
  virtual ~DocumentWriter() = default;
  virtual void beginObject() = 0;
  virtual void endObject() = 0;
  virtual void beginArray() = 0;
  virtual void endArray() = 0;
  virtual void key(std::string_view name) = 0;  // of the next value in the open object
  virtual void number(double value) = 0;        // a finite double, which the text writes so
  virtual void integer(long long value) = 0;    // a count, written without a point
  virtual void boolean(bool value) = 0;
  // UTF-8; a file's name whose bytes are not UTF-8 comes as its bytes, which the text
  // writes with U+FFFD for each byte that is not.
  virtual void text(std::string_view value) = 0;
  virtual void null() = 0;
};

}  // namespace shipopt

#endif  // SHIPOPT_RESULT_H_
