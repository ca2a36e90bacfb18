#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "run_support.h"
#include "ship/ship_data_file.h"

namespace shipopt::detail {

namespace {

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

std::vector<double> csvNumbers(const std::string& line) {
  std::vector<double> values;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, ',');) values.push_back(std::strtod(field.c_str(), nullptr));
  return values;
}

std::string problemAt(const std::string& start) {
  return "4 14\n" + start + "\n1 0.5 0.001 0.001\n";
}

// The optimum that general-purpose optimisers agree on: (284, 45, 26, 0.8023889).
TEST(ExactSubproblems, ReachTheOptimumFromEveryStart) {
  const std::string starts[] = {"264 45 23.2 0.8214", "250 45 20 0.5", "284 45 26 0.9",
                                "270 45 22 0.75"};
  for (const std::string& start : starts) {
    SCOPED_TRACE(start);
    const std::string dir = makeTemporaryDirectory();
    writeFileBytes(dir + "/ship.txt", problemAt(start));
    const RunOutcome run = runBinary(dir, {"--qp=exact", "--history=history.csv"});
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_EQ("", run.err);
    EXPECT_FALSE(fileExists(dir + "/output.txt"));
    const std::vector<std::string> rows = lines(readFileBytes(dir + "/history.csv"));
    ASSERT_GE(rows.size(), 2u);
    const std::vector<double> last = csvNumbers(rows.back());
    ASSERT_EQ(14u, last.size());
    EXPECT_NEAR(284, last[1], 0.01);
    EXPECT_NEAR(45, last[2], 0.01);
    EXPECT_NEAR(26, last[3], 0.01);
    EXPECT_NEAR(0.802389, last[4], 0.0001);
    EXPECT_NEAR(3.6923072617, last[5], 1e-5);
    EXPECT_NE(std::string::npos, run.out.find("Building Cost = 64256"));
  }
}

// Runs recorded with the identity Hessian (tests/fixtures/exact-runs/README.md): every step
// to the last bit (the history prints %.17g).
TEST(ExactSubproblems, IdentityRunsKeepEveryByte) {
  for (const char* name : {"reference", "lower", "upper", "middle"}) {
    SCOPED_TRACE(name);
    const std::string fixture = std::string(SHIPOPT_FIXTURES) + "/exact-runs/" + name;
    const std::string dir = makeTemporaryDirectory();
    writeFileBytes(dir + "/ship.txt", readFileBytes(fixture + "/ship.txt"));
    const RunOutcome run = runBinary(dir, {"--qp=exact", "--history=history.csv"});
    EXPECT_EQ(std::stoi(readFileBytes(fixture + "/status")), run.status);
    EXPECT_EQ(readFileBytes(fixture + "/stdout"), run.out);
    // The passes as recorded, after the start's row (pass 0, checked on its own below).
    std::string history = readFileBytes(dir + "/history.csv");
    const std::string::size_type start = history.find("\n0,") + 1;
    ASSERT_NE(0u, start);
    history.erase(start, history.find('\n', start) + 1 - start);
    EXPECT_EQ(readFileBytes(fixture + "/history.csv"), history);
  }
}

// Pass 0 is the start, before any step: the design of the problem, its objective and largest
// violation, Φ = f + R · v, the initial penalty, and nothing for the step, the direction and
// the subproblem. A run that converges at once ends there too, so its JSON document states the
// same objective and violation (to round-off), computed on the way out of the iteration. (The
// classic method's: in exact mode a design is an end only once its polish certifies it.)
TEST(History, PassZeroIsTheStart) {
  const struct {
    const char* name;
    const char* problem;
    const char* designCells;
    double penalty;
  } cases[] = {
      {"the reference start", "4 14 264 45 23.2 0.8214 1 0.5 100 100", "264,45,23.199999999999999,0.82140000000000002", 1},
      {"outside the bounds", "4 14 280 45 30 0.95 2.5 0.5 100 100", "280,45,30,0.94999999999999996", 2.5},
      {"few constraints", "4 3 250 45 20 0.5 1 0.5 100 100", "250,45,20,0.5", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = makeTemporaryDirectory();
    writeFileBytes(dir + "/ship.txt", c.problem);
    const RunOutcome run = runBinary(dir, {"--no-dump", "--history=h.csv", "--format=json"});
    ASSERT_EQ(0, run.status) << run.err;
    const nlohmann::json document = nlohmann::json::parse(run.out);
    ASSERT_EQ(0, document["passes"].get<int>());
    const std::vector<std::string> rows = lines(readFileBytes(dir + "/h.csv"));
    ASSERT_EQ(2u, rows.size());
    EXPECT_EQ(0u, rows[1].rfind(std::string("0,") + c.designCells + ",", 0)) << rows[1];
    EXPECT_EQ(",,,", rows[1].substr(rows[1].size() - 3));
    const std::vector<double> start = csvNumbers(rows[1]);
    const double f = document["objective"].get<double>();
    const double v = document["max_violation"].get<double>();
    // The document's design is the start moved by the round-off of differences taken in place.
    constexpr double kRoundOffTol = 1e-12;
    EXPECT_NEAR(f, start[5], kRoundOffTol * f);
    EXPECT_NEAR(v, start[6], kRoundOffTol * f);
    EXPECT_EQ(start[6] * c.penalty + start[5], start[7]);
    EXPECT_EQ(c.penalty, start[8]);
  }
}

// A start on the command line is the problem file of the same numbers with fourteen
// constraints: the same bytes on standard output and in the dump, from a folder without one.
TEST(Start, RunsAsTheProblemFileOfTheSameNumbers) {
  struct Case {
    const char* name;
    std::vector<std::string> startArgs;
    std::string problem;
    std::vector<std::string> runArgs;
  };
  const Case cases[] = {
      {"the classic run", {"--start=264,45,23.2,0.8214"}, problemAt("264 45 23.2 0.8214"), {}},
      {"settings",
       {"--start=250,45,20,0.5", "--penalty=2", "--gamma=0.25", "--violation-tolerance=1e-4",
        "--direction-tolerance=0.01"},
       "4 14 250 45 20 0.5 2 0.25 1e-4 0.01\n",
       {"--qp=exact", "--metric=bfgs", "--format=json"}},
      {"report", {"--start=284,45,26,0.9"}, problemAt("284 45 26 0.9"), {"--qp=exact", "--report"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string fileDir = makeTemporaryDirectory();
    writeFileBytes(fileDir + "/ship.txt", c.problem);
    const RunOutcome fromFile = runBinary(fileDir, c.runArgs);
    const std::string startDir = makeTemporaryDirectory();
    std::vector<std::string> args = c.startArgs;
    args.insert(args.end(), c.runArgs.begin(), c.runArgs.end());
    const RunOutcome fromStart = runBinary(startDir, args);
    EXPECT_EQ(fromFile.status, fromStart.status);
    EXPECT_EQ(fromFile.out, fromStart.out);
    EXPECT_EQ(fromFile.err, fromStart.err);
    EXPECT_EQ(readFileBytes(fileDir + "/output.txt"), readFileBytes(startDir + "/output.txt"));
  }
  // Without a start or a problem file, the classic message.
  const RunOutcome none = runBinary(makeTemporaryDirectory(), {"--penalty=2"});
  EXPECT_EQ(1, none.status);
  EXPECT_EQ("", none.out);
  EXPECT_NE(std::string::npos, none.err.find("--penalty belongs to --start's problem"));
  const RunOutcome missing = runBinary(makeTemporaryDirectory());
  EXPECT_EQ("shipopt: cannot open ship.txt: No such file or directory\n", missing.err);
}

TEST(History, OneFullPrecisionRowPerPass) {
  const std::string dir = makeTemporaryDirectory();
  writeFileBytes(dir + "/ship.txt", problemAt("274 45 24 0.7"));
  const RunOutcome run = runBinary(dir, {"--history=h.csv"});
  EXPECT_EQ(2, run.status);
  const std::vector<std::string> rows = lines(readFileBytes(dir + "/h.csv"));
  ASSERT_EQ(5u, rows.size());  // header, the start and the three passes before the give-up
  EXPECT_EQ(
      "pass,length,breadth,depth,block_coefficient,objective,max_violation,descent_function,"
      "penalty,step_size,direction_length,pivots,elastic,metric_restart",
      rows[0]);
  EXPECT_EQ(0u, rows[1].rfind("0,274,45,24,0.69999999999999996,", 0)) << rows[1];
  const std::vector<double> first = csvNumbers(rows[2]);
  EXPECT_EQ(1, first[0]);
  EXPECT_NEAR(274.03, first[1], 0.005);  // as the pass block prints it: x[0] = 274.03
  EXPECT_NEAR(4.0246, first[7], 0.00005);  // Descent Function = 4.0246
  EXPECT_GT(first[11], 0);
  // %.17g: every value reads back to the same double.
  const std::string afterPass = rows[2].substr(rows[2].find(',') + 1);
  const std::string field = afterPass.substr(0, afterPass.find(','));
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.17g", std::strtod(field.c_str(), nullptr));
  EXPECT_EQ(field, buffer);
  // The console output is the same as without the option.
  const std::string plain = makeTemporaryDirectory();
  writeFileBytes(plain + "/ship.txt", problemAt("274 45 24 0.7"));
  EXPECT_EQ(runBinary(plain).out, run.out);
}

TEST(History, UnwritableFileIsBadUsage) {
  const std::string dir = makeTemporaryDirectory();
  writeFileBytes(dir + "/ship.txt", problemAt("264 45 23.2 0.8214"));
  const RunOutcome run = runBinary(dir, {"--history=/nonexistent-directory/h.csv"});
  EXPECT_EQ(1, run.status);
  EXPECT_EQ("", run.out);
  EXPECT_EQ("shipopt: cannot write /nonexistent-directory/h.csv: No such file or directory\n",
            run.err);
  EXPECT_FALSE(fileExists(dir + "/output.txt"));
}

TEST(Report, FollowsTheNormalOutput) {
  const std::string dir = makeTemporaryDirectory();
  writeFileBytes(dir + "/ship.txt", problemAt("284 45 26 0.9"));
  const RunOutcome run = runBinary(dir, {"--qp=exact", "--report"});
  EXPECT_EQ(0, run.status);
  const std::string::size_type report = run.out.find("\nRun report\n");
  ASSERT_NE(std::string::npos, report);
  EXPECT_EQ(std::string::npos, run.out.find("x[0]", report));  // the design lines come first
  const std::string text = run.out.substr(report);
  EXPECT_NE(std::string::npos, text.find("  end:           converged"));
  EXPECT_NE(std::string::npos, text.find("  ship data:     built-in\n"));
  EXPECT_NE(std::string::npos, text.find("  passes:        3\n"));
  // Each of f and g at the start, at the 8 difference points of each of 4 directions, at
  // each of the 25 line-search trials and at the polished design: 1 + 4 · 8 + 25 + 1;
  // derivatives at the 4 directions' points; for the polish at the converged design (exact
  // ones: the run's are differences), none for the curvature at this vertex, where the four
  // active normals leave no tangent space, and after each of its 3 steps but the last, which
  // moves the multipliers alone; and for the final residual: 4 + (1 + 2) + 1.
  EXPECT_NE(std::string::npos, text.find("  polish:        polished after 3 Newton steps"));
  EXPECT_NE(std::string::npos,
            text.find("  evaluations:   59 objective, 59 constraint vector, 8 gradient points\n"));
  EXPECT_NE(std::string::npos, text.find("    machinery:   9940560.0000\n"));
  EXPECT_NE(std::string::npos, text.find("g[ 7] length_upper            length <= 284"));
  // The length sits on its upper bound: marked active. The capacity has room: unmarked.
  const std::string::size_type length = text.find("g[ 7]");
  EXPECT_NE(std::string::npos, text.find("active", length));
  EXPECT_LT(text.find("active", length), text.find('\n', length));
  const std::string::size_type capacity = text.find("g[ 2]");
  const std::string capacityLine = text.substr(capacity, text.find('\n', capacity) - capacity);
  EXPECT_EQ(std::string::npos, capacityLine.find("active"));
}

TEST(Report, SaysWhenTheSearchGaveUp) {
  const std::string dir = makeTemporaryDirectory();
  writeFileBytes(dir + "/ship.txt", problemAt("250 45 20 0.5"));
  const RunOutcome run = runBinary(dir, {"--report"});
  EXPECT_EQ(2, run.status);
  EXPECT_EQ(0u, run.out.find("Number of Matix = 187304\n"));
  EXPECT_NE(std::string::npos,
            run.out.find("  end:           gave up: a subproblem search passed its limits "
                         "after 187304 pivots\n"));
}

TEST(Options, BranchingIsTheDefault) {
  const std::string a = makeTemporaryDirectory();
  const std::string b = makeTemporaryDirectory();
  writeFileBytes(a + "/ship.txt", problemAt("264 45 23.2 0.8214"));
  writeFileBytes(b + "/ship.txt", problemAt("264 45 23.2 0.8214"));
  const RunOutcome plain = runBinary(a);
  const RunOutcome branching = runBinary(b, {"--qp=branching"});
  EXPECT_EQ(plain.out, branching.out);
  EXPECT_EQ(readFileBytes(a + "/output.txt"), readFileBytes(b + "/output.txt"));
}

TEST(Options, BadValuesAreBadUsage) {
  const std::string dir = makeTemporaryDirectory();
  for (const char* arg : {"--qp=simplex", "--history=", "--report=yes", "--encoding=latin-1",
                          "--problem=", "--dump=", "--ship=", "--no-dump=1", "--ship-template=x",
                          "--metric=newton", "--objective=cost", "--format=xml",
                          "--gradients=forward"}) {
    SCOPED_TRACE(arg);
    const RunOutcome run = runBinary(dir, {arg});
    EXPECT_EQ(1, run.status);
    EXPECT_EQ("", run.out);
    EXPECT_EQ(0u, run.err.rfind("shipopt: ", 0));
  }
  EXPECT_TRUE(filesIn(dir).empty());
}

TEST(Options, QuasiNewtonMetricNeedsExactSubproblems) {
  const std::string dir = makeTemporaryDirectory();
  writeFileBytes(dir + "/ship.txt", problemAt("264 45 23.2 0.8214"));
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--metric=bfgs"},
        std::vector<std::string>{"--metric=bfgs", "--qp=branching"},
        std::vector<std::string>{"--qp=branching", "--metric=bfgs", "--format=json"}}) {
    SCOPED_TRACE(args.back());
    const RunOutcome run = runBinary(dir, args);
    EXPECT_EQ(1, run.status);
    EXPECT_EQ("", run.out);
    EXPECT_EQ(0u, run.err.find("shipopt: --metric=bfgs needs --qp=exact\n"));
  }
  EXPECT_EQ(std::vector<std::string>{"ship.txt"}, filesIn(dir));
}

// The branching search reproduces the classic run pivot for pivot, ties and all, and those
// follow the last bits of the classic differences: exact derivatives there are refused.
TEST(Options, ExactGradientsNeedExactSubproblems) {
  const std::string dir = makeTemporaryDirectory();
  writeFileBytes(dir + "/ship.txt", problemAt("264 45 23.2 0.8214"));
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--gradients=exact"},
        std::vector<std::string>{"--qp=branching", "--gradients=exact", "--format=json"}}) {
    SCOPED_TRACE(args.back());
    const RunOutcome run = runBinary(dir, args);
    EXPECT_EQ(1, run.status);
    EXPECT_EQ("", run.out);
    EXPECT_EQ(0u, run.err.find("shipopt: --gradients=exact needs --qp=exact\n"));
  }
  EXPECT_EQ(std::vector<std::string>{"ship.txt"}, filesIn(dir));
}

TEST(Options, TheDefaultMetricAndObjectiveAreTheClassicIteration) {
  // Byte for byte: the classic run and its tableau dump, and an exact run's history.
  const std::vector<std::string> explicitDefaults = {"--metric=identity", "--objective=ratio",
                                                     "--gradients=central"};
  for (const std::vector<std::string>& base :
       {std::vector<std::string>{}, std::vector<std::string>{"--qp=exact", "--history=h.csv"}}) {
    SCOPED_TRACE(base.empty() ? "branching" : "exact");
    const std::string a = makeTemporaryDirectory();
    const std::string b = makeTemporaryDirectory();
    writeFileBytes(a + "/ship.txt", problemAt("270 45 22 0.75"));
    writeFileBytes(b + "/ship.txt", problemAt("270 45 22 0.75"));
    std::vector<std::string> args = base;
    args.insert(args.end(), explicitDefaults.begin(), explicitDefaults.end());
    const RunOutcome plain = runBinary(a, base);
    const RunOutcome named = runBinary(b, args);
    EXPECT_EQ(plain.status, named.status);
    EXPECT_EQ(plain.out, named.out);
    EXPECT_EQ(filesIn(a), filesIn(b));
    for (const std::string& file : filesIn(a)) {
      EXPECT_EQ(readFileBytes(a + "/" + file), readFileBytes(b + "/" + file)) << file;
    }
  }
}

TEST(Report, ListsShadowPricesAndTheStationarityResidual) {
  const std::string dir = makeTemporaryDirectory();
  writeFileBytes(dir + "/ship.txt", "4 14\n264 45 23.2 0.8214\n1 0.5 1e-8 1e-8\n");
  const RunOutcome run = runBinary(
      dir, {"--qp=exact", "--metric=bfgs", "--objective=building-cost", "--report"});
  EXPECT_EQ(0, run.status);
  const std::string text = run.out.substr(run.out.find("\nRun report\n"));
  // SciPy's building-cost optimum and its multipliers: tests/fixtures/building-cost/ and
  // tests/fixtures/shadow-prices/multipliers.txt (u3 = 0.184562279, the breadth pair's net
  // multiplier −0.347585564, the weight balance's 1.179466590).
  EXPECT_NE(std::string::npos, text.find("  building cost: 59915919.2590\n"));
  EXPECT_NE(std::string::npos, text.find("    g[ 3] freeboard"));
  EXPECT_NE(std::string::npos, text.find("u 1.845623e-01  active\n"));
  EXPECT_NE(std::string::npos, text.find("    g[ 8], g[ 9] breadth fixed"));
  EXPECT_NE(std::string::npos, text.find("-3.475856e-01\n"));
  EXPECT_NE(std::string::npos, text.find("    g[ 0], g[ 1] weight balance"));
  EXPECT_NE(std::string::npos, text.find("+1.179467e+00\n"));
  // The weight balance holds: the ship carries the required deadweight, no more; the depth
  // 24.626 is at the least freeboard ratio 6.996 / 23.2, so its freeboard is 24.626 − 17.2.
  EXPECT_NE(std::string::npos, text.find("    deadweight             160000.0000 t\n"));
  EXPECT_NE(std::string::npos, text.find("    freeboard              7.4260 m\n"));
  EXPECT_NE(std::string::npos, text.find("    length_breadth_ratio   5.914423\n"));
  // The capacity has room: its shadow price is 0.
  const std::string::size_type capacity = text.find("g[ 2] capacity");
  const std::string capacityLine = text.substr(capacity, text.find('\n', capacity) - capacity);
  EXPECT_NE(std::string::npos, capacityLine.find("u 0.000000e+00"));
  const std::string::size_type residual =
      text.find("  stationarity:  |grad f + sum u grad g| / |grad f| = ");
  ASSERT_NE(std::string::npos, residual);
  EXPECT_LT(std::strtod(text.c_str() + text.find("= ", residual) + 2, nullptr), 1e-8);
}

TEST(JsonOutput, CarriesTheMetricAndTheObjectiveKind) {
  const std::string dir = makeTemporaryDirectory();
  writeFileBytes(dir + "/ship.txt", problemAt("250 45 20 0.5"));
  const RunOutcome run = runBinary(
      dir, {"--qp=exact", "--metric=bfgs", "--objective=building-cost", "--format=json"});
  EXPECT_EQ(0, run.status);
  EXPECT_NE(std::string::npos, run.out.find("\"objective_kind\": \"building-cost\""));
  EXPECT_NE(std::string::npos, run.out.find("\"metric\": \"bfgs\""));
  EXPECT_NE(std::string::npos, run.out.find("\"end_reason\": \"converged\""));
}

}  // namespace

}  // namespace shipopt::detail

namespace shipopt::detail {
namespace {

// At the optimum (284, 45, 26, 0.8023889) three of the sensitivities follow by hand: a cost
// rate moves no constraint and the design sits on a vertex, so the building cost grows by
// the weight it prices (1281 t of machinery; the steel weight 17889.414 t of the report); a
// metre more of allowed length is taken whole, and the building cost, which does not depend
// on Cb, grows by ∂C/∂L = 1.6 S / L + outfit cost / L = 1.6 · 17402821.98 / 284 +
// 36913184 / 284 = 228020.1 per metre.
TEST(Sensitivities, FollowTheHandDerivationAndAreNoneWithoutConvergence) {
  const std::string dir = makeTemporaryDirectory();
  writeFileBytes(dir + "/ship.txt", "4 14\n264 45 23.2 0.8214\n1 0.5 1e-10 1e-10\n");
  const std::vector<std::string> base = {"--qp=exact", "--metric=bfgs", "--gradients=exact",
                                         "--sensitivities"};
  std::vector<std::string> json = base;
  json.push_back("--format=json");
  const RunOutcome run = runBinary(dir, json);
  ASSERT_EQ(0, run.status) << run.err;
  const nlohmann::json d = nlohmann::json::parse(run.out);
  const nlohmann::json& s = d["sensitivities"];
  // The built-in ship asks for no year in service: its figures have no sensitivities here.
  ASSERT_EQ(shipDataKeys(false).size(), s.size());
  EXPECT_NEAR(1281.0, s["reference_ship.machinery_cost_rate"]["building_cost"].get<double>(),
              1e-6);
  EXPECT_NEAR(17889.414, s["reference_ship.steel_cost_rate"]["building_cost"].get<double>(),
              1e-3);
  EXPECT_NEAR(0.0, s["reference_ship.steel_cost_rate"]["design"]["length"].get<double>(), 1e-9);
  EXPECT_NEAR(228020.1, s["bounds.length.upper"]["building_cost"].get<double>(), 0.1);
  EXPECT_NEAR(1.0, s["bounds.length.upper"]["design"]["length"].get<double>(), 1e-9);
  EXPECT_FALSE(d.contains("sensitivities_note"));
  // Every active constraint has a multiplier well away from 0 and an independent normal.
  EXPECT_FALSE(s["bounds.length.upper"]["degenerate"].get<bool>());

  std::vector<std::string> report = base;
  report.push_back("--report");
  const RunOutcome reported = runBinary(dir, report);
  EXPECT_NE(std::string::npos,
            reported.out.find("    building cost per unit of reference_ship.machinery_cost_rate: "
                              "1.281000e+03\n"));
  EXPECT_NE(std::string::npos,
            reported.out.find("    building cost per m of bounds.length.upper: 2.280201e+05\n"));
  EXPECT_EQ(std::string::npos, reported.out.find("degenerate"));

  // One pass does not converge: no sensitivities, and a word why.
  json.push_back("--max-passes=1");
  const RunOutcome cut = runBinary(dir, json);
  EXPECT_EQ(3, cut.status);
  const nlohmann::json c = nlohmann::json::parse(cut.out);
  EXPECT_TRUE(c["sensitivities"].is_null());
  EXPECT_EQ("the run did not converge", c["sensitivities_note"]);
  report.push_back("--max-passes=1");
  EXPECT_NE(std::string::npos, runBinary(dir, report).out.find(
                                   "  sensitivities: none: the run did not converge\n"));
  // Without the option the document has no such field.
  EXPECT_FALSE(nlohmann::json::parse(runBinary(dir, {"--qp=exact", "--format=json"}).out)
                   .contains("sensitivities"));
}

// An upper length bound set at SciPy's building-cost optimum length (tests/fixtures/
// building-cost: 266.149025444 m) holds there with a multiplier of 0 to its twelve digits: the
// active set is degenerate, and moving the bound one way or the other moves the optimum
// differently, which the document and the report say.
TEST(Sensitivities, SayWhenTheActiveSetIsDegenerate) {
  const std::string dir = makeTemporaryDirectory();
  writeFileBytes(dir + "/ship.toml", "[bounds]\nlength = [250.0, 266.149025444]\n");
  writeFileBytes(dir + "/ship.txt", problemAt("264 45 23.2 0.8214"));
  const std::vector<std::string> args = {"--qp=exact", "--metric=bfgs", "--ship=ship.toml",
                                         "--objective=building-cost", "--sensitivities"};
  std::vector<std::string> json = args;
  json.push_back("--format=json");
  const RunOutcome run = runBinary(dir, json);
  ASSERT_EQ(0, run.status) << run.err;
  const nlohmann::json d = nlohmann::json::parse(run.out);
  EXPECT_EQ("polished", d["polish"]["result"]);
  EXPECT_TRUE(d["sensitivities"]["bounds.length.upper"]["degenerate"].get<bool>());
  std::vector<std::string> report = args;
  report.push_back("--report");
  EXPECT_NE(std::string::npos,
            runBinary(dir, report).out.find("    the active set is degenerate (a multiplier "
                                            "within 1e-9 of 0, or dependent active normals): "
                                            "one-sided values differ from these\n"));
}

}  // namespace
}  // namespace shipopt::detail
