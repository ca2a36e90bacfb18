/*
 * Checks the JSON result document at two levels. The JsonResult tests build it from a result and
 * inputs filled by hand and mostly parse the text again, so that they see what a reader of the
 * output would see: exact doubles, nulls, marks, equalities and spacing. The JsonOutput tests run
 * the program in a temporary folder of their own and check its exit status, both output streams
 * and, in some cases, the files left behind. The hand-filled records are shared starting points; a
 * test that needs an odd value changes its own copy.
 */
#include "report/json_result.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "../e2e/run_support.h"

namespace shipopt::detail {

namespace {

using Json = nlohmann::ordered_json;

// A result record filled by hand, so that every number the document carries is known.
OptimizeResult handResult() {
  OptimizeResult r;
  r.end = RunEnd::kConverged;
  r.message = "done";
  r.passes = 7;
  r.design = {284.0, 45.0, 26.0, 0.1 + 0.2};  // 0.30000000000000004: needs all 17 digits
  r.objective = 1.0 / 3.0;
  r.cost = {15289.0, 4.9e-324, 1e308};  // the smallest subnormal and a huge value
  r.constraintCount = 10;
  // Every slot is filled, also those past the ten constraints in use, so the array holds more
  // values than the document may list. Slots 3 and 4 are then overwritten to give one active and
  // one violated constraint.
  for (int j = 0; j < kConstraintCount; ++j) r.constraints[j] = -0.125 * j;
  r.constraints[3] = 2e-7;   // within 1e-6 of 0: active
  r.constraints[4] = 0.5;    // violated
  // One multiplier for each of the ten constraints. Entries 0 and 1 and entries 8 and 9 are the
  // pairs that the document nets into equalities, so each pair has two different nonzero values.
  r.multipliers = {0.75, 0.25, 0, 0, 0, 0, 0, 0, 0.125, 1.5};
  r.evaluations = {37, 41};
  r.stationarityResidual = 2.5e-9;
  r.derived = {1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5, 9.5, 10.5, 11.5, 12.5, 13.5};
  return r;
}

RunInputs handInputs() {
  RunInputs in;
  in.shipName = "my.toml";
  in.problem.constraintCount = 10;
  // The start differs from the result's design in length, depth and block coefficient (250 against
  // 284 for the length), so a document that mixed up the two would fail the checks on either.
  in.problem.design = {250.0, 45.0, 20.0, 0.5};
  in.problem.penalty = 1.0;
  in.problem.gamma = 0.5;
  in.problem.violationTolerance = 1e-8;
  in.problem.directionTolerance = 1e-8;
  in.options.method = SubproblemMethod::kExact;
  in.options.maxPasses = 10000;
  return in;
}

// Goes through the text rather than comparing trees, so a digit lost in writing shows up in the
// value read back.
Json parsed(const Json& document, int indent) { return Json::parse(documentText(document, indent)); }

// The first line gives 4 design variables and 14 constraints, and the last line the penalty, gamma
// and the two tolerances. Only the start design varies between callers.
std::string problemAt(const std::string& start) {
  return "4 14\n" + start + "\n1 0.5 0.001 0.001\n";
}

}  // namespace

TEST(JsonResult, NumbersReadBackToTheSameBitsOnOneLineOrIndented) {
  const Json document = resultDocument(handResult(), handInputs(), 0);
  // Without an indent argument the text has no line break at all, not even at its end.
  EXPECT_EQ(std::string::npos, documentText(document).find('\n'));
  for (int indent : {-1, 2}) {
    SCOPED_TRACE(indent);
    const Json back = parsed(document, indent);
    EXPECT_EQ(0.1 + 0.2, back["design"]["block_coefficient"].get<double>());
    EXPECT_EQ(1.0 / 3.0, back["objective"].get<double>());
    EXPECT_EQ(4.9e-324, back["building_cost"]["outfit"].get<double>());
    EXPECT_EQ(1e308, back["building_cost"]["machinery"].get<double>());
    // The smaller terms are far below the spacing of doubles near 1e308, so the expected total is
    // 1e308 itself. The sum must stay finite, since an infinite total could not be read back as a
    // number.
    EXPECT_EQ(15289.0 + (4.9e-324 + 1e308), back["building_cost"]["total"].get<double>());
    EXPECT_EQ(2.5e-9, back["stationarity_residual"].get<double>());
    EXPECT_EQ(1e-8, back["settings"]["violation_tolerance"].get<double>());
  }
}

TEST(JsonResult, HoldsTheRunAndItsInputs) {
  const Json d = parsed(resultDocument(handResult(), handInputs(), 0), -1);
  EXPECT_EQ(0, d["status"]);
  EXPECT_EQ("converged", d["end"]);
  EXPECT_EQ("converged", d["end_reason"]);
  EXPECT_EQ("done", d["message"]);
  EXPECT_EQ(7, d["passes"]);
  EXPECT_EQ(37, d["evaluations"]["objective"]);
  EXPECT_EQ(41, d["evaluations"]["constraints"]);
  EXPECT_EQ(284.0, d["design"]["length"]);
  EXPECT_EQ(26.0, d["design"]["depth"]);
  EXPECT_EQ("ratio", d["objective_kind"]);
  EXPECT_EQ("my.toml", d["ship_data"]);
  EXPECT_EQ(250.0, d["start"]["length"]);
  EXPECT_EQ(10, d["constraint_count"]);
  EXPECT_EQ(1.0, d["settings"]["penalty"]);
  EXPECT_EQ(0.5, d["settings"]["gamma"]);
  EXPECT_EQ("exact", d["options"]["qp"]);
  EXPECT_EQ("identity", d["options"]["metric"]);
  EXPECT_EQ("ratio", d["options"]["objective"]);
  EXPECT_EQ(10000, d["options"]["max_passes"]);
  // A pivot count belongs to a run that gave up, and this one converged. The key must be absent,
  // not null or zero.
  EXPECT_FALSE(d.contains("pivots"));
  // Each derived quantity under its own name, in the record's order.
  const Json derived = {{"displacement", 1.5},         {"lightship", 2.5},
                        {"steel_weight", 3.5},         {"outfit_weight", 4.5},
                        {"machinery_weight", 5.5},     {"deadweight", 6.5},
                        {"capacity", 7.5},             {"freeboard", 8.5},
                        {"power", 9.5},                {"froude_number", 10.5},
                        {"length_breadth_ratio", 11.5}, {"breadth_depth_ratio", 12.5},
                        {"breadth_draught_ratio", 13.5}};
  // An ordered_json object keeps its keys in insertion order and compares them in that order, so a
  // swapped pair of keys fails here even when each value is right.
  EXPECT_EQ(derived, d["derived"]);
  // The problem's constraints only, each with its multiplier and its marks.
  ASSERT_EQ(10u, d["constraints"].size());
  const Json& c = d["constraints"];
  EXPECT_EQ(9, c[9]["index"]);
  EXPECT_EQ("breadth_upper", c[9]["id"]);
  EXPECT_EQ("weight_balance_upper", c[0]["id"]);
  EXPECT_EQ("breadth <= 45", c[9]["name"]);
  EXPECT_EQ(0.5, d["max_violation"].get<double>());  // g_4, the largest of the first ten
  EXPECT_EQ(-0.125 * 9, c[9]["value"].get<double>());
  EXPECT_EQ(1.5, c[9]["multiplier"].get<double>());
  // The value 2e-7 lies above the problem's own violation tolerance of 1e-8 and is still expected
  // as active and not violated, so the marks do not follow that tolerance. Constraint 4, at 0.5,
  // is the opposite case, and constraint 5, at -0.625, carries neither mark.
  EXPECT_EQ(true, c[3]["active"]);
  EXPECT_EQ(false, c[3]["violated"]);
  EXPECT_EQ(false, c[4]["active"]);
  EXPECT_EQ(true, c[4]["violated"]);
  EXPECT_EQ(false, c[5]["active"]);
  // The equalities' net multipliers: 0.75 − 0.25 and 0.125 − 1.5 (the built-in breadth is
  // fixed at 45); no other bound is fixed.
  ASSERT_EQ(2u, d["equalities"].size());
  EXPECT_EQ("weight balance", d["equalities"][0]["name"]);
  EXPECT_EQ(Json({0, 1}), d["equalities"][0]["constraints"]);
  EXPECT_EQ(0.5, d["equalities"][0]["multiplier"].get<double>());
  EXPECT_EQ(Json({8, 9}), d["equalities"][1]["constraints"]);
  EXPECT_EQ(-1.375, d["equalities"][1]["multiplier"].get<double>());
}

TEST(JsonResult, ZerosHaveNoSign) {
  OptimizeResult r = handResult();
  // Negative zero compares equal to zero, so an ordinary equality check would miss it. The test
  // therefore searches the text for the sign and asks signbit after parsing.
  r.constraints.fill(-0.0);
  r.multipliers.assign(10, -0.0);
  r.objective = -0.0;
  r.cost.machinery = -0.0;
  r.stationarityResidual = -0.0;
  const std::string text = documentText(resultDocument(r, handInputs(), 0));
  EXPECT_EQ(std::string::npos, text.find("-0.0")) << text;
  EXPECT_NE(std::string::npos, text.find("\"max_violation\":0.0,"));
  const Json d = Json::parse(text);
  EXPECT_FALSE(std::signbit(d["objective"].get<double>()));
  EXPECT_FALSE(std::signbit(d["constraints"][3]["multiplier"].get<double>()));
}

TEST(JsonResult, MissingOrNonFiniteNumbersAreNullAndFileNamesStayText) {
  struct Case {
    const char* name;
    int constraintCount;
    std::size_t multipliers;
    std::size_t equalities;
  };
  // A pair counts only when both of its constraints are in the problem.
  const Case cases[] = {{"no multipliers at all", 14, 0, 2},
                        {"weight balance only", 2, 2, 1},
                        {"first of the pair only", 1, 1, 0},
                        {"breadth pair cut in half", 9, 9, 1}};
  // The pairs are constraints 0 and 1 and constraints 8 and 9. With 9 constraints, index 9 is
  // outside the problem, so the breadth pair drops out and one equality is left; with 1 constraint
  // neither pair is whole.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    OptimizeResult r = handResult();
    r.constraintCount = k.constraintCount;
    r.multipliers.assign(k.multipliers, 0.5);
    r.design[0] = std::numeric_limits<double>::quiet_NaN();
    r.objective = std::numeric_limits<double>::infinity();
    r.stationarityResidual = std::numeric_limits<double>::quiet_NaN();
    RunInputs in = handInputs();
    // The byte 0xff cannot occur in UTF-8. It must come out as U+FFFD, the three bytes ef bf bd
    // expected below, while the rest of the name stays as it was.
    in.shipName = "ship-\xff.toml";  // not UTF-8
    const Json d = parsed(resultDocument(r, in, 3), -1);
    EXPECT_EQ(3, d["status"]);
    EXPECT_TRUE(d["design"]["length"].is_null());
    EXPECT_TRUE(d["objective"].is_null());
    EXPECT_TRUE(d["stationarity_residual"].is_null());
    EXPECT_EQ("ship-\xef\xbf\xbd.toml", d["ship_data"]);
    ASSERT_EQ(static_cast<std::size_t>(k.constraintCount), d["constraints"].size());
    for (int j = 0; j < k.constraintCount; ++j) {
      // A multiplier is null from the index where the vector ends. In these cases that means all
      // of them when the vector is empty and none otherwise.
      EXPECT_EQ(static_cast<std::size_t>(j) >= k.multipliers,
                d["constraints"][j]["multiplier"].is_null());
    }
    ASSERT_EQ(k.equalities, d["equalities"].size());
    for (const Json& e : d["equalities"]) {
      // An equality is still listed when there are no multipliers, but its net value is then null
      // instead of 0.
      EXPECT_EQ(k.multipliers == 0, e["multiplier"].is_null());
    }
  }
}

// The text written directly is what the JSON library's own dump makes of the same document,
// byte for byte: its spacing and indentation, its doubles, its escapes and its U+FFFD for bytes
// that are not UTF-8.
TEST(JsonResult, TextIsTheLibrarysDumpOfTheSameDocument) {
  struct Case {
    const char* name;
    OptimizeResult result;
    RunInputs inputs;
  };
  std::vector<Case> cases;
  cases.push_back({"by hand", handResult(), handInputs()});
  Case odd{"not finite, not UTF-8, escapes, gave up", handResult(), handInputs()};
  odd.result.design[0] = std::numeric_limits<double>::quiet_NaN();
  // Neither the NaN above nor this infinity has a JSON number, so both must already be null in the
  // direct text, or the parse below would fail.
  odd.result.objective = -std::numeric_limits<double>::infinity();
  odd.result.cost.steel = 1e-7;
  // A whole number above 2^53, next to the small 1e-7 in the steel cost, so that very large and
  // very small doubles are both written.
  odd.result.cost.outfit = 123456789012345680.0;
  odd.result.end = RunEnd::kGaveUp;
  odd.result.matrixCount = 100001;
  odd.result.message = "tab\there, \"quoted\", back\\slash, \x01, caf\xc3\xa9";
  odd.inputs.shipName = "ship-\xff\xfe.toml";
  cases.push_back(odd);
  Case empty{"no constraints, no multipliers", handResult(), handInputs()};
  // Empty lists have a spelling of their own in indented output, which is why this case runs at
  // each indent too.
  empty.result.constraintCount = 0;
  empty.result.multipliers.clear();
  empty.inputs.problem.constraintCount = 0;
  cases.push_back(empty);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int indent : {-1, 2, 4}) {
      SCOPED_TRACE(indent);
      const std::string text = resultText(c.result, c.inputs, 2, indent);
      // Parsing and dumping again reproduces the text only if its layout, number spelling and
      // escapes are already the library's. Json is the ordered type, so the keys keep their order;
      // the plain type would sort them.
      EXPECT_EQ(documentText(Json::parse(text), indent), text);
    }
  }
}

TEST(JsonResult, AnOpenBreadthHasNoEquality) {
  OptimizeResult r = handResult();
  // The depth bounds are constraints 10 and 11, outside the ten of the hand-filled result, so the
  // count is raised for that pair to appear.
  r.constraintCount = kConstraintCount;
  r.multipliers.assign(kConstraintCount, 0.0);
  RunInputs in = handInputs();
  // Lower and upper limits that differ leave the breadth free, so its pair is no equality. The
  // depth has equal limits and takes the second place, after the weight balance.
  in.ship.bounds.breadth = {40.0, 50.0};
  in.ship.bounds.depth = {22.0, 22.0};
  const Json d = parsed(resultDocument(r, in, 0), -1);
  ASSERT_EQ(2u, d["equalities"].size());
  EXPECT_EQ("depth fixed", d["equalities"][1]["name"]);
  EXPECT_EQ(Json({10, 11}), d["equalities"][1]["constraints"]);
}

TEST(JsonOutput, IsTheWholeStandardOutputOfAFinishedRun) {
  const std::string dir = makeTemporaryDirectory();
  writeFileBytes(dir + "/ship.txt", problemAt("284 45 26 0.9"));
  const RunOutcome run = runBinary(dir, {"--qp=exact", "--format=json"});
  ASSERT_EQ(0, run.status);
  EXPECT_EQ("", run.err);
  ASSERT_FALSE(run.out.empty());
  EXPECT_EQ('\n', run.out.back());
  const Json d = Json::parse(run.out);
  EXPECT_EQ(0, d["status"]);
  EXPECT_EQ("converged", d["end"]);
  EXPECT_EQ(3, d["passes"]);
  EXPECT_EQ("built-in", d["ship_data"]);
  // No --max-passes is given on the command line, so this is the program's default.
  EXPECT_EQ(10000, d["options"]["max_passes"]);
  // The optimum SciPy finds (tests/fixtures/bfgs/slsqp_counts.txt), to the accuracy that the
  // tolerances 0.001 allow.
  EXPECT_NEAR(284.0, d["design"]["length"].get<double>(), 1e-3);
  EXPECT_NEAR(26.0, d["design"]["depth"].get<double>(), 1e-3);
  EXPECT_NEAR(0.8023889281, d["design"]["block_coefficient"].get<double>(), 1e-3);
  EXPECT_NEAR(3.692307261702, d["objective"].get<double>(), 1e-6);
  // machinery = 7760 · 1281, the same at every design.
  EXPECT_EQ(7760.0 * 1281.0, d["building_cost"]["machinery"].get<double>());
  EXPECT_EQ(14u, d["constraints"].size());
  EXPECT_EQ(true, d["constraints"][7]["active"]);  // length <= 284
  // Nothing else was written: no tableau in exact mode.
  EXPECT_EQ(std::vector<std::string>{"ship.txt"}, filesIn(dir));
}

TEST(JsonOutput, ARunThatEndsBadlyStillPrintsItsDocument) {
  // The end is the broad outcome and the reason the precise one: two cases below share "could not
  // continue" but differ in "subproblem-failed" and "step-vanished". The status must agree between
  // the process and the document.
  struct Case {
    const char* name;
    std::string problem;
    std::vector<std::string> args;
    int status;
    const char* end;
    const char* reason;
  };
  const Case cases[] = {
      {"search gives up on its fourth subproblem", problemAt("274 45 24 0.7"),
       {"--format=json", "--no-dump"}, 2, "gave up", "gave-up"},
      {"pass limit", problemAt("264 45 23.2 0.8214"),
       {"--qp=exact", "--max-passes=2", "--format=json"}, 3, "stopped", "pass-limit"},
      // With three constraints the block coefficient is unbounded and turns negative, where
      // the model has no values.
      {"subproblem on NaN data", "4 3 273.8983 45.0000 22.1565 0.5014 1 0.5 0.001 0.001",
       {"--format=json", "--no-dump"}, 3, "could not continue", "subproblem-failed"},
      // γ = 1e308: β is infinite and no trial passes the descent test.
      {"step vanished", "4 14 264 45 23.2 0.8214 1 1e308 0.001 0.001",
       {"--qp=exact", "--format=json"}, 3, "could not continue", "step-vanished"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = makeTemporaryDirectory();
    writeFileBytes(dir + "/ship.txt", c.problem);
    const RunOutcome run = runBinary(dir, c.args);
    EXPECT_EQ(c.status, run.status);
    const Json d = Json::parse(run.out);
    EXPECT_EQ(c.status, d["status"]);
    EXPECT_EQ(c.end, d["end"]);
    EXPECT_EQ(c.reason, d["end_reason"]);
    EXPECT_FALSE(d["message"].get<std::string>().empty());
    // Status 2 is the search giving up, the one case here whose document must carry a pivot count.
    if (c.status == 2) {
      EXPECT_GT(d["pivots"].get<int>(), 0);
    } else {
      // The message is on standard error as in a classic run.
      EXPECT_EQ("shipopt: " + d["message"].get<std::string>() + "\n", run.err);
    }
  }
}

TEST(JsonOutput, BadUsageAndBadFilesPrintNothingOnStandardOutput) {
  struct Case {
    const char* name;
    const char* problem;  // nullptr: no problem file
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"unknown format", "4 14 264 45 23.2 0.8214 1 0.5 0.001 0.001", {"--format=xml"}},
      {"with the report", "4 14 264 45 23.2 0.8214 1 0.5 0.001 0.001",
       {"--format=json", "--report"}},
      {"missing problem file", nullptr, {"--format=json"}},
      {"refused problem file", "4 15 264 45 23.2 0.8214 1 0.5 0.001 0.001", {"--format=json"}},
      {"missing ship data", "4 14 264 45 23.2 0.8214 1 0.5 0.001 0.001",
       {"--format=json", "--ship=absent.toml"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = makeTemporaryDirectory();
    if (c.problem != nullptr) writeFileBytes(dir + "/ship.txt", c.problem);
    const RunOutcome run = runBinary(dir, c.args);
    EXPECT_EQ(1, run.status);
    EXPECT_EQ("", run.out);
    // Searching backwards from position 0 can only match at the start, so this checks that the
    // message begins with the program's name.
    EXPECT_EQ(0u, run.err.rfind("shipopt: ", 0));
    // A failed run must leave the folder as it found it: just ship.txt where one was written,
    // otherwise nothing.
    EXPECT_EQ(c.problem != nullptr ? 1u : 0u, filesIn(dir).size());
  }
}

}  // namespace shipopt::detail
