/*
 * Turns each case of a sweep into one optimizer run and reports how it ended. sweepDefaults
 * gathers the sweep-wide choices; setUpCase lays a case's own values over them, and runCase hands
 * the result to run. The steps depend on each other: the ship data must be final before the
 * starting design is taken from their bounds, and the method must be known before its metric and
 * gradients. A case that cannot be run comes back as a setup with ok false and a message, so the
 * other cases are unaffected. Calls share only the ship file cache that the caller passes in.
 */
#include "study/sweep_case.h"

#include <thread>

#include "descent/method_names.h"
#include "descent/run.h"
#include "descent/run_status.h"
#include "ship/default_start.h"
#include "ship/ship_data_file.h"
#include "study/latin_hypercube.h"
#include "study/number_text.h"
#include "format/printable_text.h"

namespace shipopt::detail {

namespace {

// File names stay well below the common limit of 255 bytes.
constexpr std::size_t kMaxLabelInFileName = 100;

// Indexed like Problem::design, so the order must stay that of the design variables: a bad
// design[2] is reported as "depth".
constexpr const char* kStartColumns[kDesignVariables] = {"length", "breadth", "depth",
                                                          "block_coefficient"};

std::string casePlace(const Case& c, const SweepDefaults& defaults) {
  if (c.line == 0) return defaults.studyName + ": ";
  return defaults.studyName + ":" + std::to_string(c.line) + ": ";
}

// Reads an optional method word into `value`. An absent word leaves `value` as it was, so the
// caller must put the default there first. An unknown word also leaves it, fills `why` with the
// accepted names and returns false.
template <class Value>
bool readWord(const std::optional<std::string>& word, const char* column,
              std::optional<Value> (*named)(std::string_view),
              std::vector<std::string> (*names)(), Value& value, std::string& why) {
  if (!word) return true;
  const std::optional<Value> found = named(*word);
  if (!found) {
    why = std::string(column) + ": takes " + nameList(names()) + ", not '" + echoedItem(*word) +
          "'";
    return false;
  }
  value = *found;
  return true;
}

// A sweep's observer: keeps the run's first warning for its row, where a line on standard
// error would not say which case it came from.
class CaseObserver : public RunObserver {
 public:
  void onWarning(const std::string& text) override {
    if (warning_.empty()) warning_ = text;
  }
  const std::string& warning() const { return warning_; }

 private:
  std::string warning_;
};

}  // namespace

// dumpDir stays empty here, so caseDumpPath yields no path until it is set on the returned
// defaults.
SweepDefaults sweepDefaults(const StudyOptions& options, std::string studyName) {
  SweepDefaults defaults;
  defaults.studyName = std::move(studyName);
  defaults.caseFolder = options.caseFolder;
  defaults.shipName = options.shipName;
  defaults.ship = options.ship;
  defaults.problem = options.start;
  defaults.shipStart = options.shipStart;
  defaults.method = options.method;
  defaults.metric = options.metric;
  defaults.objective = options.objective;
  defaults.gradients = options.gradients;
  defaults.sensitivities = options.sensitivities;
  if (options.maxPasses > 0) defaults.maxPasses = options.maxPasses;
  return defaults;
}

int sweepThreads(int requested) {
  if (requested > 0) return requested;
  // The standard allows hardware_concurrency to return 0 when the count is unknown; the sweep
  // still needs one thread.
  const unsigned cores = std::thread::hardware_concurrency();
  return static_cast<int>(cores > 0 ? cores : 1);
}

CaseSetup setUpCase(const Case& c, const SweepDefaults& defaults, ShipFileCache& ships) {
  CaseSetup setup;
  // Returns a copy of `setup` as filled so far, so only ok and message mean anything after a
  // refusal.
  const auto refuse = [&](const std::string& why) {
    setup.ok = false;
    setup.message = casePlace(c, defaults) + why;
    return setup;
  };
  // This refusal is passed on word for word, without the casePlace prefix that `refuse` would add.
  if (!c.refusal.empty()) {
    setup.ok = false;
    setup.message = c.refusal;
    return setup;
  }

  if (c.shipFile) {
    const std::string path = caseShipPath(c, defaults);
    const std::shared_ptr<const ShipDataLoad> load = ships.load(path);
    if (!load->ok) return refuse("ship: " + load->message);
    // A copy, because the case's settings below change it while the loaded data are shared and
    // const.
    setup.ship = load->data;
    setup.shipName = path;
  } else {
    setup.ship = defaults.ship;
    setup.shipName = defaults.shipName;
  }
  // The name says what the data are: a file or the built-in ship is not the whole story once a
  // column or a grid axis has changed some of its figures.
  std::string changed;
  // The file and every value set, to the bit: the same source always makes the same ship data.
  std::string source = (c.shipFile ? "file " : "default ") + setup.shipName;
  // Grown once: appended piece by piece, a case's texts were reallocated a few times each.
  std::size_t keys = 0;
  for (const ShipDataSetting& setting : c.shipData) keys += setting.key.size();
  // Room for " with " and a ", " between keys. Keys of 23 and 19 characters need 6 + 23 + 2 + 19 =
  // 50; this reserves 42 + 4 + 7 = 53, as sizeof counts the closing zero.
  changed.reserve(keys + 2 * c.shipData.size() + sizeof " with ");
  source.reserve(source.size() + keys + (2 + sizeof(double)) * c.shipData.size());
  for (const ShipDataSetting& setting : c.shipData) {
    std::string why;
    if (!setShipDataValue(setup.ship, setting.key, setting.value, why)) {
      return refuse(setting.key + ": " + why);
    }
    // Appended piece by piece: every case of a sweep names its keys again.
    changed += changed.empty() ? " with " : ", ";
    changed += setting.key;
    source += '\n';
    source += setting.key;
    source += '=';
    // The raw bytes keep apart values that would print alike when rounded. They may include zero
    // bytes, so `source` must be handled by its length, not as a C string.
    source.append(reinterpret_cast<const char*>(&setting.value), sizeof setting.value);
  }
  setup.shipName += changed;
  // Runs after every setting is in, since two bounds may only fit together once both are changed.
  // A case with neither a file nor settings uses the sweep's ship as it is and skips this.
  if (!c.shipData.empty() || c.shipFile) {
    const std::string why =
        ships.checkedProblem(source, [&setup] { return shipDataProblem(setup.ship); });
    if (!why.empty()) return refuse("the case's ship data: " + why);
  }

  Problem& problem = setup.problem;
  problem = defaults.problem;
  // A case's bounds may be its own (a ship file or bounds columns): its default start is too.
  problem.design = startingDesign(
      c, setup.ship.bounds,
      defaults.shipStart ? defaultDesign(setup.ship.bounds) : defaults.problem.design);
  for (int i = 0; i < kDesignVariables; ++i) {
    // As in a problem file: the model takes logarithms and ratios of the dimensions.
    if (!(problem.design[i] > 0)) {
      return refuse(std::string(kStartColumns[i]) + ": a starting value must be positive, not " +
                    formatNumber(problem.design[i]));
    }
  }
  if (c.penalty) problem.penalty = *c.penalty;
  if (c.gamma) problem.gamma = *c.gamma;
  if (c.violationTolerance) problem.violationTolerance = *c.violationTolerance;
  if (c.directionTolerance) problem.directionTolerance = *c.directionTolerance;

  Options options;
  options.method = defaults.method;
  options.objective = defaults.objective;
  options.sensitivities = defaults.sensitivities;
  std::string why;
  // Must come before the metric and gradients: a case whose qp column changes the method then gets
  // that method's own defaults, unless the sweep or the case names others.
  if (!readWord(c.qp, "qp", subproblemMethodNamed, subproblemMethodNames, options.method, why)) {
    return refuse(why);
  }
  Metric metric = defaults.metric.value_or(defaultMetric(options.method));
  GradientMethod gradients = defaults.gradients.value_or(defaultGradients(options.method));
  if (!readWord(c.metric, "metric", metricNamed, metricNames, metric, why) ||
      !readWord(c.objective, "objective", objectiveNamed, objectiveNames, options.objective,
                why) ||
      !readWord(c.gradients, "gradients", gradientMethodNamed, gradientMethodNames, gradients,
                why)) {
    return refuse(why);
  }
  options.metric = metric;
  options.gradients = gradients;
  // Checked once all the words are merged, because a conflict can arise between a case's column
  // and a sweep-wide option, such as qp branching in the row under a sweep metric of bfgs.
  if (const std::optional<Conflict> conflict = checkCombination(options)) {
    return refuse(conflict->kind == ConflictKind::kMetricNeedsExactMethod
                      ? std::string("metric: ") + metricName(conflict->metric) + " needs qp exact"
                      : std::string("gradients: ") + gradientMethodName(conflict->gradients) +
                            " needs qp exact");
  }
  options.maxPasses = defaults.maxPasses;
  if (c.maxPasses) {
    if (*c.maxPasses < 1) return refuse("max_passes: takes a whole number from 1 up, not 0");
    options.maxPasses = *c.maxPasses;
  }
  RunPlumbing plumbing;
  plumbing.dumpPath = caseDumpPath(c, defaults);
  setup.options = optimizeOptionsFor(options, plumbing);
  return setup;
}

std::string caseShipPath(const Case& c, const SweepDefaults& defaults) {
  if (!c.shipFile) return {};
  const std::string& file = *c.shipFile;
  // The name must not be empty, as front() reads its first character. With the folder "studies",
  // "a.toml" becomes "studies/a.toml", while "/data/a.toml" stays as it is.
  if (file.front() == '/' || defaults.caseFolder.empty()) return file;
  return defaults.caseFolder + "/" + file;
}

std::string caseDumpPath(const Case& c, const SweepDefaults& defaults) {
  if (defaults.dumpDir.empty() || !c.refusal.empty()) return {};
  // An unknown qp word gives an empty optional, which compares unequal to kBranching, so such a
  // case gets no path.
  const std::optional<SubproblemMethod> method =
      c.qp ? subproblemMethodNamed(*c.qp) : std::optional<SubproblemMethod>(defaults.method);
  if (method != SubproblemMethod::kBranching) return {};
  return defaults.dumpDir + "/" + dumpFileName(c);
}

// The row number keeps names distinct when labels become equal after cutting or replacing. Row 3
// labelled "short start" gives "3-short_start.txt".
std::string dumpFileName(const Case& c) {
  std::string name = std::to_string(c.row);
  if (!c.label.empty()) {
    name += '-';
    // Works byte by byte, so a UTF-8 letter of two bytes becomes two underscores and the name's
    // length stays bounded in bytes.
    for (char ch : c.label.substr(0, kMaxLabelInFileName)) {
      const bool kept = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                        (ch >= '0' && ch <= '9') || ch == '-' || ch == '_' || ch == '.';
      name += kept ? ch : '_';
    }
  }
  return name + ".txt";
}

CaseOutcome runCase(const Case& c, const SweepDefaults& defaults, ShipFileCache& ships) {
  CaseOutcome outcome;
  outcome.setup = setUpCase(c, defaults, ships);
  if (!outcome.setup.ok) {
    outcome.status = kExitBadInput;
    outcome.message = outcome.setup.message;
    return outcome;
  }
  // One observer per call, so cases running on different threads never mix their warnings.
  CaseObserver observer;
  outcome.status = run(outcome.setup.ship, outcome.setup.problem, outcome.setup.options, &observer,
                       outcome.result);
  outcome.message = outcome.result.message;
  if (!observer.warning().empty()) outcome.message += "; warning: " + observer.warning();
  return outcome;
}

std::vector<CaseColumn> sweepInputColumns(const Study& study) {
  const std::vector<std::string>& names = study.inputColumns();
  std::vector<CaseColumn> columns(names.size());
  // columns[k] describes names[k]; the vector is sized beforehand because each entry is filled in
  // place.
  for (std::size_t k = 0; k < names.size(); ++k) caseColumnFor(names[k], isShipDataKey, columns[k]);
  return columns;
}

}  // namespace shipopt::detail
