/*
 * Checks the inputs of a run, makes the run and wraps its record as a public result. The optimize
 * overloads differ in where the start comes from and in whether the ship data still need checking.
 * A problem found there comes back as a refused result with a message, and nothing is run.
 * Otherwise they meet in runChecked, which fills a record with the inputs and the outcome, while
 * PassRelay carries passes and warnings to the caller's observer. The CSV functions read that
 * record again later.
 */
#include "shipopt/shipopt.h"

#include <cmath>
#include <memory>
#include <utility>

#include "descent/method_names.h"
#include "descent/run.h"
#include "report/run_record.h"
#include "report/sweep_rows.h"
#include "descent/run_status.h"
#include "ship/default_start.h"
#include "ship/ship_data_file.h"
#include "study/number_text.h"

namespace shipopt {

using namespace detail;  // the façade is written in the library's own terms

namespace {

// Infinity is above zero, so the isfinite test is needed to refuse it.
bool isPositiveNumber(double value) { return std::isfinite(value) && value > 0.0; }

std::string numberText(double value) { return formatNumber(value); }

// Hands each accepted pass to the caller's observer, which may cancel the run.
class PassRelay : public RunObserver {
 public:
  explicit PassRelay(Observer& observer) : observer_(observer) {}

  // The observer is given a separate PassInfo filled field by field, not the run's own record. Its
  // answer is true to go on, so false becomes kStop.
  Next onPass(const PassRecord& record) override {
    PassInfo pass;
    pass.pass = record.pass;
    pass.design = record.design;
    pass.objective = record.objective;
    pass.maxViolation = record.maxViolation;
    pass.descentFunction = record.descentFunction;
    pass.penalty = record.penalty;
    pass.stepSize = record.stepSize;
    pass.directionLength = record.directionLength;
    pass.elastic = record.elastic;
    pass.subproblemWork = record.subproblemWork;
    pass.metricRestarted = record.metricRestarted;
    return observer_.onPass(pass) ? Next::kContinue : Next::kStop;
  }

  void onWarning(const std::string& text) override { observer_.onWarning(text); }

 private:
  // Not owned: the observer must outlive the relay, which lasts for one runChecked call.
  Observer& observer_;
};

}  // namespace

// Gives the first problem found, in the order constraint count, design, settings. Both ends of the
// count's range are accepted, the design variables must be above zero, and the four settings need
// only be finite.
std::optional<Error> Start::validate() const {
  if (constraintCount < 0 || constraintCount > kConstraintCount) {
    return Error{"the constraint count must be between 0 and " + std::to_string(kConstraintCount) +
                 ", not " + std::to_string(constraintCount)};
  }
  // In the order of design[], since one index serves both: a zero in design[1] is reported as the
  // starting breadth.
  static const char* const kNames[kDesignVariables] = {"length", "breadth", "depth",
                                                       "block coefficient"};
  for (int i = 0; i < kDesignVariables; ++i) {
    if (!isPositiveNumber(design[i])) {
      return Error{std::string("the starting ") + kNames[i] + " must be a positive number, not " +
                   numberText(design[i])};
    }
  }
  const struct {
    const char* name;
    double value;
  } settings[] = {{"penalty", penalty},
                  {"gamma", gamma},
                  {"violation tolerance", violationTolerance},
                  {"direction tolerance", directionTolerance}};
  for (const auto& setting : settings) {
    if (!std::isfinite(setting.value)) {
      return Error{std::string("the ") + setting.name + " must be a finite number, not " +
                   numberText(setting.value)};
    }
  }
  return std::nullopt;
}

namespace {

// "the metric must be 'identity' or 'bfgs', not the value 7": an enum cast from an int
// outside it would run as some other choice, or read past a table of names.
template <class Value>
std::optional<Error> unknownValue(const char* what, Value value,
                                  std::vector<std::string> (*names)()) {
  if (isKnown(value)) return std::nullopt;
  // The cast lets std::to_string take any of the enums, and shows the number itself because a
  // value outside the enum has no name.
  return Error{std::string("the ") + what + " must be " + nameList(names()) + ", not the value " +
               std::to_string(static_cast<long long>(value))};
}

}  // namespace

// The single values are checked before their combination, because the messages for a conflict look
// up the names of the metric or the gradients. The metric and gradients tested are those in use,
// not the raw members.
std::optional<Error> Options::validate() const {
  if (auto error = unknownValue("subproblem method", method, subproblemMethodNames)) return error;
  if (auto error = unknownValue("metric", metricInUse(), metricNames)) return error;
  if (auto error = unknownValue("objective", objective, objectiveNames)) return error;
  if (auto error = unknownValue("gradient method", gradientsInUse(), gradientMethodNames)) {
    return error;
  }
  if (const std::optional<Conflict> conflict = checkCombination(*this)) {
    return Error{conflict->kind == ConflictKind::kMetricNeedsExactMethod
                     ? std::string("the ") + metricName(conflict->metric) +
                           " metric needs the exact method"
                     : std::string(gradientMethodName(conflict->gradients)) +
                           " gradients need the exact method"};
  }
  if (maxPasses < 0) {
    return Error{"the pass limit must be 0 (the default) or more, not " +
                 std::to_string(maxPasses)};
  }
  return std::nullopt;
}

std::optional<Error> validateShipData(const ShipData& ship) {
  std::string why = shipDataProblem(ship);
  // shipDataProblem answers with an empty text when there is nothing to refuse.
  if (why.empty()) return std::nullopt;
  return Error{std::move(why)};
}

namespace {

// The first of the start's and the options' problems, in that order: ship data are checked
// when they are made into a Ship, or by the overloads that take them unchecked.
std::optional<Error> runProblem(const Start& start, const Options& options) {
  std::optional<Error> error = start.validate();
  if (!error) error = options.validate();
  return error;
}

// The result carries no record, and that is how the reports and csvRow recognise a run that was
// never made.
Result refusedResult(const Error& error) {
  Result result;
  result.status = ExitStatus::kBadInput;
  result.end = RunEnd::kBadInput;
  result.message = error.message;
  return result;
}

// Every public run, after its checks: the one internal run, kept with its inputs for the
// result's documents.
Result runChecked(const ShipData& ship, const Start& start, const Options& options,
                  Observer* observer, const RunPlumbing& plumbing = {}) {
  auto record = std::make_shared<detail::RunRecord>();
  RunInputs& inputs = record->inputs;
  inputs.shipName = options.shipName;
  inputs.ship = ship;
  // The run below is given the record's own problem and options, so the documents written later
  // show what it worked with.
  inputs.problem = start;
  inputs.options = optimizeOptionsFor(options, plumbing);
  std::unique_ptr<PassRelay> relay;
  if (observer != nullptr) relay = std::make_unique<PassRelay>(*observer);
  // relay.get() is null when the caller gave no observer. The relay and the record both live until
  // run returns.
  record->status = run(ship, inputs.problem, inputs.options, relay.get(), record->result);
  return detail::publicResult(std::move(record), options.history);
}

}  // namespace

// With shipStart set, only the design is replaced, by the one derived from the ship's bounds. The
// penalty, gamma and the tolerances stay as the caller set them.
Start RunRequest::startInUse() const {
  if (!shipStart) return start;
  Start inUse = start;
  inUse.design = defaultDesign(ship.data().bounds);
  return inUse;
}

// Checks the start that optimize would use, so a design that shipStart replaces is not held
// against the request.
std::optional<Error> RunRequest::validate() const { return runProblem(startInUse(), options); }

Result optimize(const RunRequest& request, Observer* observer) {
  const Start start = request.startInUse();
  if (const std::optional<Error> error = runProblem(start, request.options)) {
    return refusedResult(*error);
  }
  RunPlumbing plumbing;
  plumbing.dumpPath = request.tableauDump;
  // A limit left out of the request keeps the value that a fresh RunPlumbing holds.
  plumbing.searchLimits.maxGenerations =
      request.searchLimits.maxGenerations.value_or(plumbing.searchLimits.maxGenerations);
  plumbing.searchLimits.maxMatrices =
      request.searchLimits.maxMatrices.value_or(plumbing.searchLimits.maxMatrices);
  return runChecked(request.ship.data(), start, request.options, observer, plumbing);
}

Result optimize(const ShipData& ship, const Start& start, const Options& options,
                Observer* observer) {
  // The ship is checked first, so when the ship and the start are both bad, the message is about
  // the ship.
  std::optional<Error> error = validateShipData(ship);
  if (!error) error = runProblem(start, options);
  if (error) return refusedResult(*error);
  return runChecked(ship, start, options, observer);
}

Result optimize(const Ship& ship, const Start& start, const Options& options,
                Observer* observer) {
  if (const std::optional<Error> error = runProblem(start, options)) {
    return refusedResult(*error);
  }
  return runChecked(ship.data(), start, options, observer);
}

Start defaultStart(const ShipData& ship) {
  Start start;
  start.design = defaultDesign(ship.bounds);
  return start;
}

// The start is derived before the ship has been checked. The overload called here checks the ship
// ahead of the start, so bad bounds are reported as a ship problem and not as a strange starting
// design.
Result optimize(const ShipData& ship, const Options& options, Observer* observer) {
  return optimize(ship, defaultStart(ship), options, observer);
}

Result optimize(const Ship& ship, const Options& options, Observer* observer) {
  return optimize(ship, defaultStart(ship.data()), options, observer);
}

std::string csvHeader(bool sensitivities) { return resultCsvHeader(sensitivities); }

// With no record, the row is built from a null result plus the public status and message.
// Otherwise status and message come from the record, so a message changed on the public result
// does not reach the row.
std::string csvRow(const Result& result, bool sensitivities) {
  if (!result.record) {
    return resultCsvRow(nullptr, exitCode(result.status), result.message, sensitivities);
  }
  const RunRecord& record = *result.record;
  return resultCsvRow(&record.result, record.status, record.result.message, sensitivities);
}

}  // namespace shipopt
