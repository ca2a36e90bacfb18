/*
 * Runs the built binary's optimize command, and at the end its classic command line, in fresh
 * temporary directories and checks exit status, both output streams and the files left behind.
 * Each test makes its own directory, writes there the ship files it needs, and passes arguments to
 * runBinary. The expected texts are matched literally, so a change of wording, spacing or rounding
 * in the program's output has to be made here too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_support.h"

namespace shipopt::detail {
namespace {

// A missing part is reported without ending the test, and npos is returned. As npos is the largest
// size_t, a later EXPECT_LT on positions can then pass or fail by accident: read the "missing"
// message first. Many callers drop the result and use only the check.
std::size_t at(const std::string& text, const std::string& part) {
  const std::size_t where = text.find(part);
  EXPECT_NE(std::string::npos, where) << "missing: " << part << "\nin:\n" << text;
  return where;
}

// The built-in ship's optimum, from the middle of its bounds (267, 45, 23, 0.7): the figures
// agree with scipy's SLSQP on the same model to the digits shown
// (tests/fixtures/building-cost, L 266.149, D 24.626, Cb 0.84584, cost 59 915 919).
TEST(OptimizeCommand, TheBuiltInShipReachesItsOptimumAndSaysSoInMoneyAndWords) {
  const std::string dir = makeTemporaryDirectory();
  const RunOutcome run = runBinary(dir, {"optimize"});
  ASSERT_EQ(0, run.status) << run.err;
  EXPECT_EQ("", run.err);
  // rfind with position 0 can match only at the very start, so this is a "starts with" test. The
  // text stops before the pass count, which may therefore vary here.
  EXPECT_EQ(0u, run.out.rfind("Optimum, certified: polished to its Karush\u2013Kuhn\u2013Tucker point after ", 0)) << run.out;
  const std::size_t cost = at(run.out, "Building cost 59.9 M USD\n");
  const std::size_t binding = at(
      run.out,
      "Binding: the weight balance; the freeboard at its least, 7.43 m; the block coefficient at "
      "its Watson\u2013Gilfillan limit, 0.846 for 13.5 knots; breadth fixed at 45 m.\n");
  const std::size_t prices = at(run.out, "  one more tonne of deadweight:        +390 USD\n");
  // Together these two fix the reading order: cost, then binding constraints, then prices.
  EXPECT_LT(cost, binding);
  EXPECT_LT(binding, prices);
  at(run.out, "  length L 266.15 m, breadth B 45.00 m, depth D 24.63 m, block coefficient Cb "
              "0.8458\n");
  at(run.out, "  one more metre of the fixed breadth: \u2212457 000 USD\n");
  // The machinery is constant: its price per kW is round-off, printed as 0.
  EXPECT_EQ(std::string::npos, run.out.find("reference_ship.power"));
  const RunOutcome all = runBinary(dir, {"optimize", "--all-sensitivities"});
  at(all.out, "  per kW of reference_ship.power:                 0 USD\n");
  EXPECT_TRUE(filesIn(dir).empty());  // no dump file, no problem file read
}

TEST(OptimizeCommand, AShipFilesBoundsCurrencyAndVerdictAreItsOwn) {
  const std::string dir = makeTemporaryDirectory();
  writeFileBytes(dir + "/euro.toml", "[economics]\ncurrency = \"EUR\"\n");
  const RunOutcome euro = runBinary(dir, {"optimize", "euro.toml"});
  ASSERT_EQ(0, euro.status) << euro.err;
  // The same 59.9 as in dollars: the currency changes the label and converts no amount.
  at(euro.out, "Building cost 59.9 M EUR\n");
  at(euro.out, "Ship data: euro.toml\n");
  // 200 000 t cannot be carried within these bounds.
  writeFileBytes(dir + "/heavy.toml", "[requirements]\ndeadweight = 200000.0\n");
  const RunOutcome heavy = runBinary(dir, {"optimize", "heavy.toml"});
  // Infeasibility has its own status, 5, in both the text and the JSON format.
  EXPECT_EQ(5, heavy.status) << heavy.out << heavy.err;
  EXPECT_EQ(0u, heavy.out.rfind("No feasible design", 0)) << heavy.out;
  at(heavy.out, "\nDesign where the run ended (not an optimum)\n");
  at(heavy.out, "\nHolding at the end: length at its upper bound, 284 m;");
  // An infeasible end lists its constraints under "Holding at the end" instead; "Binding" must not
  // open a line there.
  EXPECT_EQ(std::string::npos, heavy.out.find("\nBinding: "));
  const RunOutcome json = runBinary(dir, {"optimize", "heavy.toml", "--format=json"});
  EXPECT_EQ(5, json.status);
  at(json.out, "\"end\": \"infeasible\"");
  // The start is still the middle of the length bounds, (250 + 284) / 2 = 267, whatever the
  // deadweight asked for.
  at(json.out, "\"start\": {\n    \"length\": 267.0,");
}

TEST(OptimizeCommand, BadInputIsRefusedWithItsNameAndWritesNothing) {
  const std::string dir = makeTemporaryDirectory();
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"optimize", "missing.toml"},
       "shipopt: cannot open missing.toml: No such file or directory\n"},
      {{"optimize", "--start=250,45,20"},
       "shipopt: --start: takes the four values L,B,D,Cb, not '250,45,20'\n"
       "Run 'shipopt optimize --help' for the options.\n"},
      {{"optimize", "--violation-tolerance=0"},
       "shipopt: --violation-tolerance: '0' is not a positive number\n"
       "Run 'shipopt optimize --help' for the options.\n"},
      {{"--qp=exact", "optimize"},
       "shipopt: --qp belongs to the classic run; give the optimize command's options after "
       "'optimize'\nRun 'shipopt optimize --help' for the options.\n"},
      // The metric is the command's own choice, not an option of it.
      {{"optimize", "--metric=bfgs"},
       "shipopt: unknown argument '--metric=bfgs'\n"
       "Run 'shipopt optimize --help' for the options.\n"},
  };
  for (const auto& c : cases) {
    // A failure is labelled with the last argument, so every case needs at least one; the
    // misplaced --qp case shows up as "optimize".
    SCOPED_TRACE(c.args.back());
    const RunOutcome run = runBinary(dir, c.args);
    EXPECT_EQ(1, run.status);
    EXPECT_EQ("", run.out);
    EXPECT_EQ(c.err, run.err);
  }
  // The directory is shared by all the cases, so one look after the loop covers every refused run.
  EXPECT_TRUE(filesIn(dir).empty());
}

TEST(OptimizeCommand, AGivenStartAndHistoryAreUsed) {
  const std::string dir = makeTemporaryDirectory();
  const RunOutcome run =
      runBinary(dir, {"optimize", "--start=264,45,23.2,0.8214", "--history=h.csv",
                      "--format=json", "--objective=ratio", "--gradients=central"});
  ASSERT_EQ(0, run.status) << run.err;
  // 264 differs from the default start of 267, so a run that ignored --start would fail here.
  at(run.out, "\"start\": {\n    \"length\": 264.0,");
  at(run.out, "\"objective\": \"ratio\",\n    \"gradients\": \"central\"");
  EXPECT_TRUE(fileExists(dir + "/h.csv"));
}

}  // namespace
}  // namespace shipopt::detail

namespace shipopt::detail {
namespace {

// --report on the classic command ends with the designer's report of the same run.
TEST(OptimizeCommand, TheClassicReportEndsWithTheSameWords) {
  const std::string dir = makeTemporaryDirectory();
  // Without a problem file in the directory, --start supplies the problem.
  const RunOutcome priced =
      runBinary(dir, {"--qp=exact", "--metric=bfgs", "--objective=building-cost",
                      "--start=267,45,23,0.7", "--report", "--sensitivities"});
  ASSERT_EQ(0, priced.status) << priced.err;
  const std::size_t report = at(priced.out, "\nRun report\n");
  // Unlike the optimize test, this one pins the pass count, 3, so a change in the iteration's path
  // can break it.
  const std::size_t words = at(priced.out, "\nOptimum, certified: polished to its Karush\u2013Kuhn\u2013Tucker point after 3 passes.\n");
  EXPECT_LT(report, words);
  at(priced.out, "  one more tonne of deadweight:        +390 USD\n");
  // The run without --sensitivities must still print the heading, with a line naming the option to
  // give.
  const RunOutcome plain =
      runBinary(dir, {"--qp=exact", "--metric=bfgs", "--start=267,45,23,0.7", "--report"});
  at(plain.out, "What each requirement costs (the building cost, the binding constraints held)\n"
                "  not computed: give --sensitivities\n");
}

}  // namespace
}  // namespace shipopt::detail
