// The public face as a program outside the library sees it: only installed headers.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "shipopt/shipopt.h"

namespace shipopt::detail {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct RunOutcome {
  int status = -1;
  std::string out;
};

// The program with `args` (plain words, no quoting needed), from a folder of its own so that
// no ship.txt or output.txt of the working directory enters.
RunOutcome runBinary(const std::string& args) {
  const std::string command = "cd \"$(mktemp -d)\" && '" SHIPOPT_BINARY "' " + args;
  RunOutcome run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    run.out.append(buffer, n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

constexpr char kExactBfgsJson[] =
    "--qp=exact --metric=bfgs --format=json --start=264,45,23.2,0.8214";

// What kExactBfgsJson asks of the classic command, whose other choices are its own.
Options exactBfgs() {
  Options options;
  options.method = SubproblemMethod::kExact;
  options.metric = Metric::kBfgs;
  options.objective = Objective::kCostRatio;
  options.gradients = GradientMethod::kCentral;
  return options;
}

// Options{} is the designer's command: the same run from the same default start, to the byte;
// and the method alone turns it to the classic iteration, its metric and gradients following.
TEST(Facade, DefaultOptionsAreTheOptimizeCommandsAndTheBranchingSearchIsOneOptionAway) {
  const RunOutcome run = runBinary("optimize --format=json");
  ASSERT_EQ(run.status, 0);
  Options designer;
  designer.sensitivities = true;  // the command always prices the requirements
  const Result result = optimize(ShipData{}, designer);
  EXPECT_EQ(jsonDocument(result, 2) + "\n", run.out);
  const nlohmann::json options = nlohmann::json::parse(run.out)["options"];
  EXPECT_EQ(options["qp"], "exact");
  EXPECT_EQ(options["metric"], "bfgs");
  EXPECT_EQ(options["gradients"], "exact");
  EXPECT_EQ(options["objective"], "building-cost");
  EXPECT_EQ(options["max_passes"], 10000);

  Options classic;
  classic.method = SubproblemMethod::kBranching;
  ASSERT_FALSE(classic.validate());
  const nlohmann::json branching =
      nlohmann::json::parse(jsonDocument(optimize(ShipData{}, classic)))["options"];
  EXPECT_EQ(branching["qp"], "branching");
  EXPECT_EQ(branching["metric"], "identity");
  EXPECT_EQ(branching["gradients"], "central");
  // A choice named outright is still held to what the method can serve.
  classic.gradients = GradientMethod::kExact;
  EXPECT_TRUE(classic.validate());
}

TEST(Facade, VersionIsWhatTheProgramPrints) {
  const RunOutcome run = runBinary("--version");
  EXPECT_EQ(run.out, std::string("shipopt ") + kVersion + "\n");
  EXPECT_EQ(std::string(SHIPOPT_VERSION), kVersion);
}

TEST(Facade, JsonDocumentIsTheCommandLinesForTheSameRun) {
  const Result result = optimize(ShipData{}, Start{}, exactBfgs());
  const RunOutcome run = runBinary(kExactBfgsJson);
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(jsonDocument(result, 2) + "\n", run.out);
  EXPECT_EQ(result.status, ExitStatus::kFinished);
  EXPECT_EQ(result.end, RunEnd::kConverged);
  EXPECT_TRUE(result.converged);
  EXPECT_EQ(result.constraints.size(), static_cast<std::size_t>(kConstraintCount));
  EXPECT_EQ(result.buildingCost, result.steelCost + (result.outfitCost + result.machineryCost));
}

// Writes the classic text of each pass as the run goes.
class PassText : public Observer {
 public:
  explicit PassText(ClassicText& text) : text_(&text) {}
  bool onPass(const PassInfo& pass) override {
    text_->writePass(pass);
    return text_->good();
  }

 private:
  ClassicText* text_;
};

// The classic text is the program's own, to the byte, in both encodings (its Korean pass
// header tells them apart); a refused run writes none, and a stream gone bad says so.
TEST(Facade, TheClassicTextIsTheCommandLinesForTheSameRun) {
  const struct {
    TextEncoding encoding;
    const char* option;
  } cases[] = {{TextEncoding::kCp949, "--encoding=cp949"},
               {TextEncoding::kUtf8, "--encoding=utf-8"}};
  for (const auto& c : cases) {
    std::ostringstream out;
    ClassicText text(out, c.encoding);
    PassText passes(text);
    const Result result = optimize(ShipData{}, Start{}, exactBfgs(), &passes);
    text.writeEnd(result);
    const RunOutcome run =
        runBinary(std::string("--qp=exact --metric=bfgs --start=264,45,23.2,0.8214 ") + c.option);
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(out.str(), run.out) << c.option;
    EXPECT_TRUE(text.good());
    EXPECT_EQ(text.error(), 0);
  }

  Start bad;
  bad.constraintCount = -1;
  std::ostringstream none;
  ClassicText refused(none, TextEncoding::kUtf8);
  refused.writeEnd(optimize(ShipData{}, bad));
  EXPECT_EQ(none.str(), "");

  std::ostringstream broken;
  broken.setstate(std::ios::badbit);
  ClassicText failing(broken, TextEncoding::kUtf8);
  PassText stops(failing);
  const Result stopped = optimize(ShipData{}, Start{}, exactBfgs(), &stops);
  EXPECT_FALSE(failing.good());
  EXPECT_EQ(stopped.end, RunEnd::kStopped);
  EXPECT_EQ(stopped.passes, 1);
}

// Writes each pass to the history file as the run goes.
class PassRows : public Observer {
 public:
  explicit PassRows(HistoryFile& file) : file_(&file) {}
  bool onPass(const PassInfo& pass) override { return file_->write(pass); }

 private:
  HistoryFile* file_;
};

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The history file is the program's --history for the same run, to the byte, for both
// subproblem methods (their headers name the subproblem's work differently); a file that
// cannot be made says why.
TEST(Facade, TheHistoryFileIsTheCommandLinesForTheSameRun) {
  char folder[] = "/tmp/shipopt-history-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const struct {
    SubproblemMethod method;
    Metric metric;
    const char* options;
  } cases[] = {{SubproblemMethod::kExact, Metric::kBfgs, "--qp=exact --metric=bfgs"},
               {SubproblemMethod::kBranching, Metric::kIdentity, "--qp=branching"}};
  for (const auto& c : cases) {
    Options options = exactBfgs();
    options.method = c.method;
    options.metric = c.metric;
    const std::string ours = std::string(folder) + "/ours.csv";
    const std::string theirs = std::string(folder) + "/theirs.csv";
    HistoryFile file;
    ASSERT_TRUE(file.open(ours));
    ASSERT_TRUE(file.writeHeader(c.method));
    ASSERT_TRUE(file.writeStart(ShipData{}, Start{}, options.objective));
    PassRows rows(file);
    optimize(ShipData{}, Start{}, options, &rows);
    EXPECT_EQ(file.error(), 0);
    const RunOutcome run =
        runBinary(std::string(c.options) + " --start=264,45,23.2,0.8214 --history=" + theirs);
    ASSERT_EQ(run.status, 0);
    const std::string expected = fileText(theirs);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(fileText(ours), expected) << c.options;
    std::remove(ours.c_str());
    std::remove(theirs.c_str());
  }

  HistoryFile nowhere;
  EXPECT_FALSE(nowhere.open(std::string(folder) + "/no/such/folder.csv"));
  EXPECT_EQ(nowhere.error(), ENOENT);
  rmdir(folder);
}

// A request left as it is runs what `shipopt optimize` runs, which builds one of its own; the
// command's report prices the requirements, so it asks for the sensitivities.
TEST(Facade, ARequestRunsWhatTheCommandLinesRequestRuns) {
  RunRequest request;
  request.options.sensitivities = true;
  const Result result = optimize(request);
  const RunOutcome run = runBinary("optimize --format=json");
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(jsonDocument(result, 2) + "\n", run.out);

  RunRequest classic;
  classic.shipStart = false;
  classic.options = exactBfgs();
  EXPECT_EQ(jsonDocument(optimize(classic), 2) + "\n", runBinary(kExactBfgsJson).out);
}

// The reports the command line prints are the library's for the same run, to the byte:
// `shipopt optimize` prints the designer's report, and the classic command with --report the
// run report and the designer's report after its own text.
TEST(Facade, TheReportsAreTheCommandLinesForTheSameRun) {
  RunRequest request;
  request.options.sensitivities = true;
  const Result result = optimize(request);
  std::ostringstream designer;
  writeDesignerReport(result, designer);
  std::ostringstream every;
  writeDesignerReport(result, every, true);
  ASSERT_FALSE(designer.str().empty());
  EXPECT_NE(every.str(), designer.str());
  EXPECT_EQ(runBinary("optimize").out, designer.str());
  EXPECT_EQ(runBinary("optimize --all-sensitivities").out, every.str());

  RunRequest classic;
  classic.shipStart = false;
  classic.options = exactBfgs();
  const Result ran = optimize(classic);
  std::ostringstream reports;
  writeRunReport(ran, reports);
  reports << '\n';
  writeDesignerReport(ran, reports);
  const std::string printed =
      runBinary("--qp=exact --metric=bfgs --start=264,45,23.2,0.8214 --report").out;
  ASSERT_GT(printed.size(), reports.str().size());
  EXPECT_EQ(printed.substr(printed.size() - reports.str().size()), reports.str());

  Start bad;
  bad.constraintCount = -1;
  std::ostringstream none;
  writeRunReport(optimize(ShipData{}, bad), none);
  writeDesignerReport(optimize(ShipData{}, bad), none);
  EXPECT_EQ(none.str(), "");  // a refused run has no report
}

// The start of a request is the middle of its own ship's bounds unless it says otherwise, with
// the start's settings either way; a design it does not take is not held against it.
TEST(Facade, ARequestStartsFromItsShipsBoundsUnlessItNamesTheDesign) {
  ShipData data;
  data.bounds.length = {200.0, 240.0};
  data.bounds.depth = {18.0, 19.0};
  RunRequest request;
  request.ship = *makeShip(data).ship;
  request.start.design = {kNaN, kNaN, kNaN, kNaN};
  request.start.violationTolerance = 0.002;
  EXPECT_FALSE(request.validate());
  EXPECT_EQ((Design{220.0, 45.0, 18.5, 0.7}), request.startInUse().design);
  EXPECT_EQ(0.002, request.startInUse().violationTolerance);
  const nlohmann::json document = nlohmann::json::parse(jsonDocument(optimize(request)));
  EXPECT_EQ(220.0, document["start"]["length"].get<double>());
  EXPECT_EQ(18.5, document["start"]["depth"].get<double>());
  EXPECT_EQ(0.002, document["settings"]["violation_tolerance"].get<double>());

  request.shipStart = false;
  ASSERT_TRUE(request.validate());
  EXPECT_NE(request.validate()->message.find("starting length"), std::string::npos);
  const Result refused = optimize(request);
  EXPECT_EQ(refused.status, ExitStatus::kBadInput);
  EXPECT_EQ(refused.message, request.validate()->message);

  // Ship data that cannot be run never make a Ship, so no request can hold them.
  data.bounds.breadth = {46.0, 45.0};
  const ShipMade made = makeShip(data);
  EXPECT_FALSE(made.ship);
  ASSERT_TRUE(made.error);
  EXPECT_NE(made.error->message.find("bounds.breadth"), std::string::npos);
}

// A double of the document, where null stands for a number that is not finite.
void expectNumber(const nlohmann::json& cell, double value, const std::string& what) {
  SCOPED_TRACE(what);
  if (cell.is_null()) {
    EXPECT_FALSE(std::isfinite(value)) << value;
  } else {
    EXPECT_EQ(cell.get<double>(), value);
  }
}

void expectDesign(const nlohmann::json& cell, const Design& x) {
  const char* const keys[] = {"length", "breadth", "depth", "block_coefficient"};
  for (int i = 0; i < kDesignVariables; ++i) expectNumber(cell[keys[i]], x[i], keys[i]);
}

// Every value of the typed result is the figure its document writes, in runs that reach each
// part of it: the polish, a verdict, sensitivities, the year in service, the pass limit.
TEST(Facade, TheTypedResultHoldsTheDocumentsFigures) {
  struct Case {
    const char* name;
    ShipData ship;
    Start start;
    Options options;
  };
  std::vector<Case> cases;
  cases.push_back({"designer's defaults", ShipData{}, Start{}, Options{}});
  Options central;
  central.gradients = GradientMethod::kCentral;
  central.sensitivities = true;
  central.history = true;
  cases.push_back({"central differences, sensitivities", ShipData{}, Start{}, central});
  Options classic;
  classic.method = SubproblemMethod::kBranching;
  cases.push_back({"classic", ShipData{}, Start{}, classic});
  ShipData impossible;
  impossible.requirements.deadweight = 175000.0;
  cases.push_back({"impossible ship", impossible, Start{}, Options{}});
  Options limited;
  limited.maxPasses = 2;
  cases.push_back({"pass limit", ShipData{}, Start{}, limited});
  const ShipDataLoad owner = loadShipDataFile(SHIPOPT_SOURCE_DIR "/tests/fixtures/owner/owner.toml");
  ASSERT_TRUE(owner.ok) << owner.message;
  Options freight;
  freight.objective = Objective::kFreightRate;
  freight.sensitivities = true;
  cases.push_back({"year in service", owner.data, Start{}, freight});
  Start six;
  six.constraintCount = 6;
  cases.push_back({"six constraints", ShipData{}, six, Options{}});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result r = optimize(c.ship, c.start, c.options);
    const nlohmann::json doc = nlohmann::json::parse(jsonDocument(r));
    EXPECT_EQ(doc["status"].get<int>(), exitCode(r.status));
    EXPECT_EQ(doc["end_reason"].get<std::string>(), name(r.end));
    EXPECT_EQ(doc["end"].get<std::string>(), kindName(r.end));
    EXPECT_EQ(doc["converged"].get<bool>(), r.converged);
    EXPECT_EQ(doc["message"].get<std::string>(), r.message);
    EXPECT_EQ(doc["passes"].get<int>(), r.passes);
    EXPECT_EQ(doc["elastic_passes"].get<std::vector<int>>(), r.elasticPasses);
    EXPECT_EQ(doc["metric_restarts"].get<std::vector<int>>(), r.metricRestarts);
    EXPECT_EQ(doc["evaluations"]["objective"].get<long>(), r.evaluations.objective);
    EXPECT_EQ(doc["evaluations"]["constraints"].get<long>(), r.evaluations.constraints);
    EXPECT_EQ(doc["evaluations"]["gradients"].get<long>(), r.evaluations.gradients);
    expectDesign(doc["design"], r.design);
    expectNumber(doc["objective"], r.objective, "objective");
    expectNumber(doc["building_cost"]["total"], r.buildingCost, "building cost");
    expectNumber(doc["building_cost"]["steel"], r.steelCost, "steel");
    expectNumber(doc["building_cost"]["outfit"], r.outfitCost, "outfit");
    expectNumber(doc["building_cost"]["machinery"], r.machineryCost, "machinery");
    const nlohmann::json& derived = doc["derived"];
    std::size_t numbers = 0;
    for (const auto& [key, cell] : derived.items()) numbers += cell.is_string() ? 0 : 1;
    ASSERT_EQ(numbers, r.derived.size());
    for (const Quantity& q : r.derived) expectNumber(derived[q.name], q.value, q.name);
    EXPECT_EQ(derived.contains("cii_rating") ? derived["cii_rating"].get<std::string>() : "",
              r.ciiRating);
    expectNumber(doc["max_violation"], r.maxViolation, "max violation");
    ASSERT_EQ(doc["constraints"].size(), r.constraintResults.size());
    ASSERT_EQ(r.constraints.size(), r.constraintResults.size());
    for (const ConstraintResult& g : r.constraintResults) {
      const nlohmann::json& cell = doc["constraints"][static_cast<std::size_t>(g.index)];
      EXPECT_EQ(cell["id"].get<std::string>(), std::string(g.id));
      EXPECT_EQ(cell["name"].get<std::string>(), constraintName(c.ship, g.index));
      expectNumber(cell["value"], g.value, g.id);
      EXPECT_EQ(g.value, r.constraints[static_cast<std::size_t>(g.index)]);
      EXPECT_EQ(cell["active"].get<bool>(), g.active);
      EXPECT_EQ(cell["violated"].get<bool>(), g.violated);
      expectNumber(cell["multiplier"], g.multiplier, g.id);
    }
    expectNumber(doc["stationarity_residual"], r.stationarityResidual, "residual");
    ASSERT_EQ(doc.contains("polish"), r.polish.has_value());
    if (r.polish) {
      EXPECT_EQ(doc["polish"]["result"] == "polished", r.polish->polished);
      EXPECT_EQ(doc["polish"]["reason"].get<std::string>(), r.polish->reason);
      EXPECT_EQ(doc["polish"]["newton_steps"].get<int>(), r.polish->newtonSteps);
      expectNumber(doc["polish"]["violation_before"], r.polish->violationBefore, "before");
      expectNumber(doc["polish"]["violation_after"], r.polish->violationAfter, "after");
    }
    EXPECT_EQ(doc.contains("pivots") ? doc["pivots"].get<int>() : 0, r.pivots);
    const nlohmann::json shortfalls = doc.value("shortfalls", nlohmann::json::array());
    ASSERT_EQ(shortfalls.size(), r.shortfalls.size());
    for (std::size_t k = 0; k < r.shortfalls.size(); ++k) {
      EXPECT_EQ(shortfalls[k]["index"].get<int>(), r.shortfalls[k].constraint);
      expectNumber(shortfalls[k]["short_by"], r.shortfalls[k].amount, "short by");
      EXPECT_EQ(shortfalls[k]["text"].get<std::string>(), r.shortfalls[k].text);
    }
    ASSERT_EQ(doc.contains("verdict"), r.verdict.has_value());
    ASSERT_EQ(doc.contains("sensitivities"), r.sensitivities.has_value());
    if (r.sensitivities) {
      const nlohmann::json& table = doc["sensitivities"];
      ASSERT_EQ(table.is_null(), !r.sensitivities->why.empty());
      EXPECT_EQ(doc.contains("sensitivities_note"), !r.sensitivities->why.empty());
      for (const Sensitivity& s : r.sensitivities->entries) {
        const nlohmann::json& cell = table[s.key];
        expectNumber(cell["objective"], s.objective, s.key);
        expectNumber(cell["building_cost"], s.buildingCost, s.key);
        EXPECT_EQ(cell.contains("freight_rate"), r.sensitivities->serviceYear);
        if (r.sensitivities->serviceYear) expectNumber(cell["freight_rate"], s.freightRate, s.key);
        expectDesign(cell["design"], s.design);
        EXPECT_EQ(cell["degenerate"].get<bool>(), r.sensitivities->degenerate);
      }
      EXPECT_EQ(table.is_null() ? 0u : table.size(), r.sensitivities->entries.size());
    }
    EXPECT_EQ(r.history.size(), c.options.history ? static_cast<std::size_t>(r.passes) : 0u);
    for (std::size_t k = 0; k < r.history.size(); ++k) {
      EXPECT_EQ(r.history[k].pass, static_cast<int>(k) + 1);
    }
  }
}

TEST(Facade, FewerConstraintsGiveThatManyValues) {
  Start start;
  start.constraintCount = 6;
  const Result result = optimize(ShipData{}, start, exactBfgs());
  EXPECT_EQ(result.constraints.size(), 6u);
  const RunOutcome run = runBinary(kExactBfgsJson);
  EXPECT_NE(jsonDocument(result, 2) + "\n", run.out);  // the document says its own count
  EXPECT_NE(jsonDocument(result).find("\"constraint_count\":6"), std::string::npos);
}

TEST(Facade, AnImpossibleShipsVerdictIsTheJsonDocuments) {
  ShipData ship;
  ship.requirements.deadweight = 175000.0;
  const Result result = optimize(ship, Start{}, exactBfgs());
  ASSERT_EQ(result.status, ExitStatus::kInfeasible) << result.message;
  ASSERT_TRUE(result.verdict);
  const nlohmann::json verdict = nlohmann::json::parse(jsonDocument(result))["verdict"];
  EXPECT_EQ(verdict["least_violation"].get<double>(), result.verdict->leastViolation);
  EXPECT_EQ(verdict["design"]["depth"].get<double>(), result.verdict->design[2]);
  ASSERT_EQ(verdict["shortfalls"].size(), result.verdict->shortfalls.size());
  for (std::size_t k = 0; k < result.verdict->shortfalls.size(); ++k) {
    const Shortfall& missed = result.verdict->shortfalls[k];
    EXPECT_EQ(verdict["shortfalls"][k]["index"].get<int>(), missed.constraint);
    EXPECT_EQ(verdict["shortfalls"][k]["short_by"].get<double>(), missed.amount);
    EXPECT_EQ(verdict["shortfalls"][k]["text"].get<std::string>(), missed.text);
  }
  ASSERT_EQ(verdict["changes"].size(), result.verdict->changes.size());
  for (std::size_t k = 0; k < result.verdict->changes.size(); ++k) {
    const Change& change = result.verdict->changes[k];
    const nlohmann::json& written = verdict["changes"][k];
    EXPECT_EQ(written["key"].get<std::string>(), change.key);
    EXPECT_EQ(written["from"].get<double>(), change.from);
    if (written["to"].is_null()) {
      EXPECT_NE(change.to, change.to) << change.key;  // NaN: no value alone will do
    } else {
      EXPECT_EQ(written["to"].get<double>(), change.to);
    }
    EXPECT_EQ(written["unit"].get<std::string>(), change.unit);
  }
}

// Input a caller may pass by mistake: each is refused with a message, and nothing runs.
TEST(Facade, MisuseIsARefusedResultNeverACrash) {
  struct Case {
    const char* name;
    ShipData ship;
    Start start;
    Options options;
    const char* message;  // a part of the message
  };
  std::vector<Case> cases;
  const auto add = [&cases](const char* name, auto change, const char* message) {
    Case c{name, ShipData{}, Start{}, exactBfgs(), message};
    change(c);
    cases.push_back(c);
  };
  add(
      "fifteen constraints", [](Case& c) { c.start.constraintCount = 15; }, "between 0 and 14");
  add(
      "negative count", [](Case& c) { c.start.constraintCount = -1; }, "between 0 and 14");
  add(
      "NaN length", [](Case& c) { c.start.design[0] = kNaN; }, "starting length");
  add(
      "zero block coefficient", [](Case& c) { c.start.design[3] = 0.0; },
      "starting block coefficient");
  add(
      "infinite breadth", [](Case& c) { c.start.design[1] = kInf; }, "starting breadth");
  add(
      "NaN gamma", [](Case& c) { c.start.gamma = kNaN; }, "gamma");
  add(
      "infinite penalty", [](Case& c) { c.start.penalty = -kInf; }, "penalty");
  add(
      "bfgs with branching", [](Case& c) { c.options.method = SubproblemMethod::kBranching; },
      "bfgs");
  add(
      "exact gradients with branching",
      [](Case& c) {
        c.options.method = SubproblemMethod::kBranching;
        c.options.metric = Metric::kIdentity;
        c.options.gradients = GradientMethod::kExact;
      },
      "exact method");
  add(
      "negative pass limit", [](Case& c) { c.options.maxPasses = -3; }, "pass limit");
  add(
      "zero lower length bound", [](Case& c) { c.ship.bounds.length.lower = 0.0; },
      "bounds.length.lower");
  add(
      "negative depth bound",
      [](Case& c) {
        c.ship.bounds.depth = {-26.0, -20.0};
      },
      "bounds.depth");
  add(
      "NaN deadweight", [](Case& c) { c.ship.requirements.deadweight = kNaN; },
      "requirements.deadweight");
  add(
      "bounds crossed",
      [](Case& c) {
        c.ship.bounds.blockCoefficient = {0.9, 0.5};
      },
      "bounds.block_coefficient");

  // Enum values a caller cast from an int: they ran as another choice with status 0 and
  // "unknown" in the document, or read past the template's words. The first value past each
  // enum's last, one below its first, and one far beyond.
  for (const int value : {3, -1, 1000}) {
    add(
        "an unknown machinery law",
        [value](Case& c) { c.ship.model.machinery = MachineryLaw(value); },
        "model.machinery must be \"constant\", \"admiralty\" or \"admiralty-fitted\", not the "
        "value ");
    add(
        "an unknown objective", [value](Case& c) { c.options.objective = Objective(value); },
        "the objective must be 'ratio', 'building-cost' or 'freight-rate', not the value ");
  }
  for (const int value : {2, -1, 1000}) {
    add(
        "an unknown Froude length",
        [value](Case& c) { c.ship.model.froudeLength = FroudeLength(value); },
        "model.froude_length must be \"reference\" or \"design\", not the value ");
    add(
        "an unknown subproblem method",
        [value](Case& c) { c.options.method = SubproblemMethod(value); },
        "the subproblem method must be 'branching' or 'exact', not the value ");
    add(
        "an unknown metric", [value](Case& c) { c.options.metric = Metric(value); },
        "the metric must be 'identity' or 'bfgs', not the value ");
    add(
        "an unknown gradient method",
        [value](Case& c) { c.options.gradients = GradientMethod(value); },
        "the gradient method must be 'central' or 'exact', not the value ");
  }

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result result = optimize(c.ship, c.start, c.options);
    EXPECT_EQ(result.status, ExitStatus::kBadInput);
    EXPECT_EQ(result.end, RunEnd::kBadInput);
    EXPECT_NE(result.message.find(c.message), std::string::npos) << result.message;
    EXPECT_EQ(result.passes, 0);
    EXPECT_EQ(jsonDocument(result), "");
  }
}

// The method rules, every combination: only the branching search with the bfgs metric or
// exact gradients conflicts, and a combination that breaks both names the metric.
TEST(Facade, CheckCombinationNamesWhatTheMethodCannotServe) {
  const auto B = SubproblemMethod::kBranching;
  const auto E = SubproblemMethod::kExact;
  const auto I = Metric::kIdentity;
  const auto Q = Metric::kBfgs;
  const auto C = GradientMethod::kCentral;
  const auto X = GradientMethod::kExact;
  const auto kMetric = ConflictKind::kMetricNeedsExactMethod;
  const auto kGradients = ConflictKind::kGradientsNeedExactMethod;
  const struct {
    SubproblemMethod method;
    Metric metric;
    GradientMethod gradients;
    std::optional<ConflictKind> expected;
  } cases[] = {{B, I, C, std::nullopt}, {B, Q, C, kMetric}, {B, I, X, kGradients},
               {B, Q, X, kMetric},      {E, I, C, std::nullopt}, {E, Q, C, std::nullopt},
               {E, I, X, std::nullopt}, {E, Q, X, std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(subproblemMethodName(c.method)) + " " + metricName(c.metric) + " " +
                 gradientMethodName(c.gradients));
    const std::optional<Conflict> conflict = checkCombination(c.method, c.metric, c.gradients);
    ASSERT_EQ(c.expected.has_value(), conflict.has_value());
    if (!conflict) continue;
    EXPECT_EQ(*c.expected, conflict->kind);
    EXPECT_EQ(c.method, conflict->method);
    EXPECT_EQ(c.metric, conflict->metric);
    EXPECT_EQ(c.gradients, conflict->gradients);
  }
  // Options that leave the metric and gradients to the method take the method's own.
  Options branching;
  branching.method = B;
  EXPECT_FALSE(checkCombination(branching));
  branching.gradients = X;
  ASSERT_TRUE(checkCombination(branching));
  EXPECT_EQ(kGradients, checkCombination(branching)->kind);
  EXPECT_FALSE(checkCombination(Options{}));
}

TEST(Facade, ValidInputPassesEveryCheck) {
  EXPECT_FALSE(Start{}.validate());
  EXPECT_FALSE(Options{}.validate());
  EXPECT_FALSE(exactBfgs().validate());
  EXPECT_FALSE(validateShipData(ShipData{}));
  Start none;
  none.constraintCount = 0;
  EXPECT_FALSE(none.validate());
}

// A Ship is checked when it is made, by the same checks as the ship data given to optimize,
// and then runs as its data do.
TEST(Facade, AShipIsCheckedWhenMadeAndRunsAsItsData) {
  struct Refused {
    const char* name;
    void (*change)(ShipData&);
  };
  const Refused refused[] = {
      {"NaN deadweight", [](ShipData& d) { d.requirements.deadweight = kNaN; }},
      {"negative steel weight", [](ShipData& d) { d.referenceShip.steelWeight = -1.0; }},
      {"bounds crossed", [](ShipData& d) { d.bounds.depth = {26.0, 20.0}; }},
      {"unknown machinery law", [](ShipData& d) { d.model.machinery = MachineryLaw(7); }},
  };
  for (const Refused& c : refused) {
    SCOPED_TRACE(c.name);
    ShipData data;
    c.change(data);
    const std::optional<Error> expected = validateShipData(data);
    ASSERT_TRUE(expected);
    const ShipMade made = makeShip(data);
    EXPECT_FALSE(made.ship);
    ASSERT_TRUE(made.error);
    EXPECT_EQ(made.error->message, expected->message);
  }

  ShipData data;
  data.requirements.deadweight = 155000.0;
  data.bounds.length = {240.0, 290.0};
  const ShipMade made = makeShip(data);
  ASSERT_FALSE(made.error);
  ASSERT_TRUE(made.ship);
  const Ship& ship = *made.ship;
  Start start;
  start.design = {270.0, 45.0, 22.0, 0.75};
  for (const Options& options : {Options{}, exactBfgs()}) {
    SCOPED_TRACE(subproblemMethodName(options.method));
    EXPECT_EQ(jsonDocument(optimize(ship, start, options)),
              jsonDocument(optimize(data, start, options)));
    EXPECT_EQ(jsonDocument(optimize(ship, options)), jsonDocument(optimize(data, options)));
  }
  EXPECT_EQ(jsonDocument(optimize(Ship{}, exactBfgs())),
            jsonDocument(optimize(ShipData{}, exactBfgs())));

  // What the Ship does not cover is still checked on every call.
  Start none;
  none.constraintCount = 15;
  const Result badStart = optimize(ship, none);
  EXPECT_EQ(badStart.status, ExitStatus::kBadInput);
  EXPECT_EQ(badStart.message, none.validate()->message);
  Options badOptions;
  badOptions.maxPasses = -1;
  const Result badPasses = optimize(ship, badOptions);
  EXPECT_EQ(badPasses.status, ExitStatus::kBadInput);
  EXPECT_EQ(badPasses.message, badOptions.validate()->message);
}

// Runs share nothing: the same runs on four threads at once give the documents they give alone.
TEST(Facade, RunsOnManyThreadsAtOnceGiveTheirOwnDocuments) {
  std::vector<Start> starts(4);
  starts[1].design = {250.0, 45.0, 20.0, 0.6};
  starts[2].design = {284.0, 45.0, 26.0, 0.9};
  starts[3].constraintCount = 8;
  std::vector<std::string> alone;
  for (const Start& start : starts)
    alone.push_back(jsonDocument(optimize(ShipData{}, start, exactBfgs())));
  std::vector<std::string> together(starts.size());
  std::vector<std::thread> threads;
  for (std::size_t k = 0; k < starts.size(); ++k) {
    threads.emplace_back(
        [&, k] { together[k] = jsonDocument(optimize(ShipData{}, starts[k], exactBfgs())); });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(together, alone);
}

class StopAfter : public Observer {
 public:
  explicit StopAfter(int passes) : passes_(passes) {}
  bool onPass(const PassInfo& pass) override {
    seen.push_back(pass.pass);
    return pass.pass < passes_;
  }
  std::vector<int> seen;

 private:
  int passes_;
};

TEST(Facade, AnObserverThatCancelsStopsTheRunAtItsPass) {
  Options options;
  options.method = SubproblemMethod::kExact;
  StopAfter observer(2);
  const Result result = optimize(ShipData{}, Start{}, options, &observer);
  EXPECT_EQ(observer.seen, (std::vector<int>{1, 2}));
  EXPECT_EQ(result.end, RunEnd::kStopped);
  EXPECT_EQ(result.passes, 2);
  EXPECT_EQ(result.status, ExitStatus::kFinished);
}

// Remembers what the run told it, pass by pass.
class Listener : public Observer {
 public:
  bool onPass(const PassInfo& pass) override {
    passes.push_back(pass);
    return true;
  }
  void onWarning(const std::string& text) override { warnings.push_back(text); }
  std::vector<PassInfo> passes;
  std::vector<std::string> warnings;
};

std::size_t lineCount(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return 0;
  std::size_t lines = 0;
  for (int c; (c = std::fgetc(file)) != EOF;) lines += c == '\n';
  std::fclose(file);
  return lines;
}

// The command line's plumbing, as options of the request: the branching search writes its
// tableaux where it is told and gives up at the limits it is given.
TEST(Facade, ABranchingRequestDumpsItsTableauxAndSearchesWithinItsLimits) {
  char folder[] = "/tmp/facade-dump-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  RunRequest request;
  request.shipStart = false;
  request.options.method = SubproblemMethod::kBranching;
  request.options.objective = Objective::kCostRatio;
  request.tableauDump = std::string(folder) + "/tableaux.txt";
  request.searchLimits.maxMatrices = 10;
  const Result gaveUp = optimize(request);
  EXPECT_EQ(gaveUp.end, RunEnd::kGaveUp);
  EXPECT_EQ(gaveUp.status, ExitStatus::kGaveUp);
  EXPECT_GT(gaveUp.pivots, 10);
  // The first subproblem's one tableau: a header line and its rows, as `shipopt` dumps it.
  EXPECT_EQ(lineCount(request.tableauDump), 20u);

  // Without limits the reference start converges, every pass's subproblem pivoting.
  request.searchLimits = {};
  request.tableauDump = std::string(folder) + "/no-such-folder/tableaux.txt";
  Listener listener;
  const Result converged = optimize(request, &listener);
  EXPECT_EQ(converged.status, ExitStatus::kFinished);
  ASSERT_EQ(listener.passes.size(), static_cast<std::size_t>(converged.passes));
  for (const PassInfo& pass : listener.passes) EXPECT_GT(pass.subproblemWork, 0);
  ASSERT_FALSE(listener.warnings.empty());
  EXPECT_EQ(listener.warnings.front(),
            "cannot write " + request.tableauDump + "; the search goes on without it");
}

// The history holds each pass as the observer saw it, its subproblem's work and restart too.
TEST(Facade, TheHistoryHoldsEachPassAsTheObserverSawIt) {
  RunRequest request;
  request.options.history = true;
  Listener listener;
  const Result result = optimize(request, &listener);
  ASSERT_EQ(result.history.size(), listener.passes.size());
  ASSERT_FALSE(listener.passes.empty());
  std::vector<int> restarts;
  for (std::size_t i = 0; i < listener.passes.size(); ++i) {
    const PassInfo& seen = listener.passes[i];
    EXPECT_GT(seen.subproblemWork, 0);  // every exact subproblem iterates at least once
    EXPECT_EQ(result.history[i].subproblemWork, seen.subproblemWork);
    EXPECT_EQ(result.history[i].metricRestarted, seen.metricRestarted);
    if (seen.metricRestarted) restarts.push_back(seen.pass);
  }
  EXPECT_EQ(restarts, result.metricRestarts);
}

TEST(Facade, ConstraintIdsAndNamesComeFromTheTable) {
  EXPECT_STREQ(constraintId(0), "weight_balance_upper");
  EXPECT_STREQ(constraintId(kConstraintCount - 1), "block_coefficient_upper");
  EXPECT_EQ(constraintName(ShipData{}, 6), "length >= 250");
}

std::string joinedLines(const std::string& header, const std::vector<std::string>& rows) {
  std::string text = header.empty() ? "" : header + "\n";
  for (const std::string& row : rows) text += row + "\n";
  return text;
}

// A study with a case refused (a bad cell) among cases that run, as the sweep reads it.
constexpr char kStudy[] =
    "case,requirements.deadweight,length,block_coefficient,qp,metric\n"
    "reference,,,,,\n"
    "heavier,170000,,,,\n"
    "bad,lots,,,,\n"
    "short start,,250,0.6,,\n"
    "branching,,,,branching,identity\n";

TEST(FacadeStudy, RowsAreTheSweepsInEitherFormatOnAnyThreads) {
  char folder[] = "/tmp/facade-study-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/cases.csv";
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fputs(kStudy, file);
  std::fclose(file);
  const struct {
    const char* name;
    RowFormat format;
    const char* option;
    int threads;
  } cases[] = {{"csv, one thread", RowFormat::kCsv, "csv", 1},
               {"csv, four threads", RowFormat::kCsv, "csv", 4},
               {"json lines, three threads", RowFormat::kJsonLines, "jsonl", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RunOutcome sweep = runBinary("sweep " + path + " --format=" + c.option + " --jobs=1");
    ASSERT_EQ(sweep.status, 0);
    StudyOptions options;
    options.threads = c.threads;
    const StudyRows rows = runStudyTable(kStudy, path, options, c.format);
    ASSERT_FALSE(rows.error);
    EXPECT_FALSE(rows.cancelled);
    EXPECT_EQ(rows.rows.size(), 5u);
    EXPECT_EQ(joinedLines(rows.header, rows.rows), sweep.out);
  }
}

// The sweep with its start from a problem file and the library's study of the same table
// with that start give the cases the same defaults: every option that is not the default shows
// in the rows (each document repeats the start, the settings and the options, and five passes
// end the identity metric's exact runs before they converge).
TEST(FacadeStudy, TheSweepsOptionsAndTheLibrarysGiveTheSameDefaults) {
  char folder[] = "/tmp/facade-study-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/cases.csv";
  const std::string problem = std::string(folder) + "/start.txt";
  for (const auto& [name, text] : {std::pair<std::string, const char*>{path, kStudy},
                                   {problem, "4 12\n270 44 23 0.75\n2 0.4 0.002 0.003\n"}}) {
    FILE* file = std::fopen(name.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs(text, file);
    std::fclose(file);
  }
  const RunOutcome sweep =
      runBinary("sweep " + path + " --problem=" + problem +
                " --metric=identity --objective=building-cost --max-passes=5 --format=jsonl");
  ASSERT_EQ(sweep.status, 0);
  StudyOptions options;
  options.start.design = {270, 44, 23, 0.75};
  options.shipStart = false;
  options.start.constraintCount = 12;
  options.start.penalty = 2;
  options.start.gamma = 0.4;
  options.start.violationTolerance = 0.002;
  options.start.directionTolerance = 0.003;
  options.caseFolder = folder;
  options.metric = Metric::kIdentity;
  options.objective = Objective::kBuildingCost;
  options.maxPasses = 5;
  options.threads = 2;
  const StudyRows rows = runStudyTable(kStudy, path, options, RowFormat::kJsonLines);
  ASSERT_FALSE(rows.error);
  EXPECT_EQ(joinedLines(rows.header, rows.rows), sweep.out);
  EXPECT_NE(sweep.out.find("\"max_passes\":5"), std::string::npos);
  EXPECT_NE(sweep.out.find("\"constraint_count\":12"), std::string::npos);
  EXPECT_NE(sweep.out.find("\"objective_kind\":\"building-cost\""), std::string::npos);
}

// A result's CSV row is what a sweep's row gives the same run after its row number and inputs,
// with and without the sensitivities' columns.
TEST(FacadeStudy, AResultsCsvRowHoldsTheSweepRowsResultColumns) {
  for (const bool sensitivities : {false, true}) {
    SCOPED_TRACE(sensitivities ? "with sensitivities" : "without");
    StudyOptions study;
    study.sensitivities = sensitivities;
    const StudyRows rows = runStudyTable("case\nreference\n", "cases", study, RowFormat::kCsv);
    ASSERT_FALSE(rows.error);
    ASSERT_EQ(rows.rows.size(), 1u);
    Options options;
    options.method = SubproblemMethod::kExact;
    options.metric = Metric::kBfgs;  // the sweep's metric for an exact case
    options.sensitivities = sensitivities;
    const Result result = optimize(ShipData{}, options);  // both from the ship's default start
    EXPECT_EQ(rows.header, "row,inputs.case," + csvHeader(sensitivities));
    EXPECT_EQ(rows.rows[0], "0,reference," + csvRow(result, sensitivities));
  }
  Start fifteen;
  fifteen.constraintCount = 15;
  const std::string refused = csvRow(optimize(ShipData{}, fifteen));
  const std::string header = csvHeader();
  // The four refusal fields (the message quoted for its comma), the others empty.
  const auto fields = static_cast<std::size_t>(std::count(header.begin(), header.end(), ',')) + 1;
  EXPECT_EQ(refused, "1,refused,refused,\"the constraint count must be between 0 and 14, not 15\"" +
                         std::string(fields - 4, ','));
}

TEST(FacadeStudy, ASinkTakesTheRowsInOrderAndMayCancelBetweenCases) {
  StudyOptions options;
  options.threads = 3;
  const StudyRows all = runStudyTable(kStudy, "cases", options, RowFormat::kJsonLines);
  ASSERT_EQ(all.rows.size(), 5u);
  std::vector<std::string> taken;
  const StudyRows rows =
      runStudyTable(kStudy, "cases", options, RowFormat::kJsonLines, [&taken](std::string&& row) {
        taken.push_back(std::move(row));
        return taken.size() < 2;
      });
  EXPECT_TRUE(rows.cancelled);
  EXPECT_TRUE(rows.rows.empty());
  EXPECT_EQ(taken, (std::vector<std::string>{all.rows[0], all.rows[1]}));
}

// Rows handed out as they are made come from the study's threads, each with its row number, and
// are the rows of the study in order; a refusal starts no further case.
TEST(FacadeStudy, AnAsReadySinkTakesEveryRowWithItsNumberAndMayCancel) {
  StudyOptions options;
  options.threads = 3;
  const StudyRows all = runStudyTable(kStudy, "cases", options, RowFormat::kJsonLines);
  ASSERT_EQ(all.rows.size(), 5u);
  std::mutex mutex;
  std::map<std::size_t, std::string> taken;
  const StudyRows rows = runStudyTableAsReady(
      kStudy, "cases", options, RowFormat::kJsonLines, [&](std::size_t row, std::string&& text) {
        const std::lock_guard<std::mutex> lock(mutex);
        EXPECT_TRUE(taken.emplace(row, std::move(text)).second) << "row " << row << " twice";
        return true;
      });
  ASSERT_FALSE(rows.error);
  EXPECT_FALSE(rows.cancelled);
  EXPECT_TRUE(rows.rows.empty());
  ASSERT_EQ(taken.size(), all.rows.size());
  for (std::size_t i = 0; i < all.rows.size(); ++i) EXPECT_EQ(taken[i], all.rows[i]) << i;
  EXPECT_EQ(rows.header, all.header);

  // Refused at once: only the cases already running when it came may still end, and none of
  // their rows is handed out after the refusal was seen.
  std::size_t calls = 0;
  const StudyRows refused = runStudyTableAsReady(kStudy, "cases", options, RowFormat::kJsonLines,
                                                 [&](std::size_t, std::string&&) {
                                                   const std::lock_guard<std::mutex> lock(mutex);
                                                   ++calls;
                                                   return false;
                                                 });
  EXPECT_TRUE(refused.cancelled);
  EXPECT_GE(calls, 1u);
  EXPECT_LE(calls, 3u);

  // A bad table is refused as the in-order study refuses it, before any row.
  const StudyRows bad = runStudyTableAsReady("case,draught_of_the_moon\nx,1\n", "cases", options,
                                             RowFormat::kCsv, [](std::size_t, std::string&&) {
                                               ADD_FAILURE() << "a row of a refused table";
                                               return true;
                                             });
  ASSERT_TRUE(bad.error);
  EXPECT_NE(bad.error->message.find("draught_of_the_moon"), std::string::npos);
}

TEST(FacadeStudy, BadTablesAndOptionsAreRefusedWithoutRows) {
  const auto none = [](StudyOptions&) {};
  const struct {
    const char* name;
    const char* table;
    int count;
    void (*change)(StudyOptions&);
    const char* message;
  } cases[] = {
      {"unknown column", "case,draught_of_the_moon\nx,1\n", 14, none, "draught_of_the_moon"},
      {"fifteen constraints", "case\nx\n", 15, none, "between 0 and 14"},
      {"bfgs with branching", "case\nx\n", 14,
       [](StudyOptions& o) {
         o.method = SubproblemMethod::kBranching;
         o.metric = Metric::kBfgs;
       },
       "the bfgs metric needs the exact method"},
      // Refused for the study as a whole, as the command line refuses it, not in every row.
      {"an unknown method", "case\nx\n", 14,
       [](StudyOptions& o) { o.method = SubproblemMethod(2); },
       "the subproblem method must be 'branching' or 'exact', not the value 2"},
      {"an unknown metric", "case\nx\n", 14, [](StudyOptions& o) { o.metric = Metric(-1); },
       "the metric must be 'identity' or 'bfgs', not the value -1"},
      {"an unknown objective", "case\nx\n", 14,
       [](StudyOptions& o) { o.objective = Objective(7); },
       "the objective must be 'ratio', 'building-cost' or 'freight-rate', not the value 7"},
      {"an unknown gradient method", "case\nx\n", 14,
       [](StudyOptions& o) { o.gradients = GradientMethod(9); },
       "the gradient method must be 'central' or 'exact', not the value 9"},
      {"an unknown machinery law", "case\nx\n", 14,
       [](StudyOptions& o) { o.ship.model.machinery = MachineryLaw(3); },
       "model.machinery must be \"constant\", \"admiralty\" or \"admiralty-fitted\", not the "
       "value 3"},
      {"exact gradients with branching", "case\nx\n", 14,
       [](StudyOptions& o) {
         o.method = SubproblemMethod::kBranching;
         o.metric = Metric::kIdentity;
         o.gradients = GradientMethod::kExact;
       },
       "exact gradients need the exact method"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StudyOptions options;
    options.start.constraintCount = c.count;
    c.change(options);
    const StudyRows rows = runStudyTable(c.table, "cases", options, RowFormat::kCsv);
    ASSERT_TRUE(rows.error);
    EXPECT_NE(rows.error->message.find(c.message), std::string::npos) << rows.error->message;
    EXPECT_TRUE(rows.rows.empty());
  }
}

TEST(Facade, TemplateReadsBackAsTheBuiltInShip) {
  const ShipDataLoad load = parseShipData(shipDataTemplate(), "template");
  ASSERT_TRUE(load.ok) << load.message;
  EXPECT_EQ(shipDataTemplate(load.data), shipDataTemplate());
}

TEST(Facade, ATemplateOfAnUnknownLawWritesItsNumberWhichReadsBackRefused) {
  // The template read its words past their end (ASan: global-buffer-overflow).
  const struct {
    const char* name;
    void (*change)(ShipData&);
    const char* line;     // the template's line for the law, up to its comment
    const char* refusal;  // what reading the template back says
  } cases[] = {
      {"machinery 3", [](ShipData& d) { d.model.machinery = MachineryLaw(3); }, "machinery = 3 ",
       "model.machinery must be \"constant\", \"admiralty\" or \"admiralty-fitted\", not a "
       "number"},
      {"machinery -1", [](ShipData& d) { d.model.machinery = MachineryLaw(-1); },
       "machinery = -1 ",
       "model.machinery must be \"constant\", \"admiralty\" or \"admiralty-fitted\", not a "
       "number"},
      {"Froude length 5", [](ShipData& d) { d.model.froudeLength = FroudeLength(5); },
       "froude_length = 5 ",
       "model.froude_length must be \"reference\" or \"design\", not a number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ShipData data;
    c.change(data);
    ASSERT_TRUE(validateShipData(data));
    const std::string text = shipDataTemplate(data);
    EXPECT_NE(text.find(std::string("\n") + c.line), std::string::npos) << text;
    const ShipDataLoad load = parseShipData(text, "template");
    EXPECT_FALSE(load.ok);
    EXPECT_NE(load.message.find(c.refusal), std::string::npos) << load.message;
  }
}

TEST(Facade, AShipFileNameWithAZeroByteIsRefusedNotCut) {
  // The name was read up to the zero byte, so "t.toml\0junk" loaded t.toml.
  char made[] = "/tmp/facade-ship-XXXXXX";
  ASSERT_NE(mkdtemp(made), nullptr);
  const std::string folder = made;
  FILE* file = std::fopen((folder + "/t.toml").c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fclose(file);
  const std::string path = folder + "/t.toml" + std::string(1, '\0') + "junk";
  const ShipDataLoad load = loadShipDataFile(path);
  EXPECT_FALSE(load.ok);
  EXPECT_EQ("cannot open " + folder + "/t.toml\\x00junk: a file name cannot hold a zero byte",
            load.message);
}

}  // namespace
}  // namespace shipopt::detail
