#include "app/run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <ostream>
#include <streambuf>
#include <sstream>
#include <string>

#include "../e2e/run_support.h"
#include "report/run_report.h"

namespace shipopt::detail {

namespace {

const char kGiveUpLine[] =
    "\xC7\xD8\xB8\xA6 \xC3\xA3\xC0\xBB \xBC\xF6 \xBE\xF8\xBD\xC0\xB4\xCF\xB4\xD9.\n";

struct InProcessRun {
  int status;
  std::string out;
  std::string err;
};

InProcessRun runIn(const std::string& dir, const std::string& problem, RunSettings settings) {
  writeFileBytes(dir + "/ship.txt", problem);
  settings.problemFile = dir + "/ship.txt";
  settings.dumpPath = dir + "/output.txt";
  std::ostringstream out;
  std::ostringstream err;
  const int status = runShipopt(settings, out, err);
  return {status, out.str(), err.str()};
}

TEST(RunReport, NamesEachConstraintByIdAndPrintsZerosWithoutASign) {
  OptimizeResult r;
  r.constraintCount = kConstraintCount;
  r.constraints.fill(-0.0);
  r.multipliers.assign(kConstraintCount, -0.0);
  r.cost.outfit = -0.0;
  r.stationarityResidual = -0.0;
  std::ostringstream out;
  writeRunReport(r, ShipData{}, "built-in", out);
  const std::string text = out.str();
  EXPECT_EQ(std::string::npos, text.find("-0.0")) << text;
  EXPECT_NE(std::string::npos, text.find("    g[ 0] weight_balance_upper    weight balance"));
  EXPECT_NE(std::string::npos,
            text.find("    g[13] block_coefficient_upper block coefficient <= 0.9    "
                      "               +0.000000e+00  u 0.000000e+00  active\n"));
}

TEST(Run, GiveUpPrintsOnlyItsMessageAndKeepsTheTableau) {
  const std::string dir = makeTemporaryDirectory();
  RunSettings settings;
  settings.limits.maxMatrices = 10;
  const InProcessRun run =
      runIn(dir, "4 14 264 45 23.2 0.8214 1 0.5 0.001 0.001", settings);
  EXPECT_EQ(kExitGaveUp, run.status);
  // The reference ship's first subproblem makes more than ten pivots in its fifth
  // generation; the limit is tested when that generation ends.
  const std::string::size_type end = run.out.find('\n');
  ASSERT_NE(std::string::npos, end);
  EXPECT_EQ(0u, run.out.find("Number of Matix = "));
  const int count = std::stoi(run.out.substr(18, end - 18));
  EXPECT_GT(count, 10);
  EXPECT_EQ("Number of Matix = " + std::to_string(count) + "\n" + kGiveUpLine + "\n", run.out);
  EXPECT_EQ("", run.err);
  const std::string tableau = readFileBytes(dir + "/output.txt");
  EXPECT_EQ(20, std::count(tableau.begin(), tableau.end(), '\n'));
}

TEST(Run, NonFiniteSubproblemEndsTheIterationWithStatusThree) {
  // With three constraints the block coefficient is unbounded; once it is negative the
  // model's values are not numbers, and no search is tried on them.
  const std::string dir = makeTemporaryDirectory();
  const InProcessRun run =
      runIn(dir, "4 3 273.8983 45.0000 22.1565 0.5014 1 0.5 0.001 0.001", RunSettings{});
  EXPECT_EQ(kExitCannotContinue, run.status);
  EXPECT_EQ(
      "shipopt: the direction-finding subproblem failed: the subproblem holds a value that is "
      "not finite; the iteration cannot continue\n",
      run.err);
  // Six or fewer constraints: no building cost, final design lines in the default format.
  EXPECT_EQ(std::string::npos, run.out.find("Building Cost"));
  EXPECT_NE(std::string::npos, run.out.find("Descent Function = 4.49728\nx[0] = 273.956\n"));
}

TEST(Run, VanishedStepEndsTheIterationWithStatusThree) {
  // γ = 1e308 makes β infinite, so even the trial at step size 0 fails the descent test
  // (0 · ∞ is not a number).
  const std::string dir = makeTemporaryDirectory();
  RunSettings settings;
  settings.options.method = SubproblemMethod::kExact;
  const InProcessRun run = runIn(dir, "4 14 264 45 23.2 0.8214 1 1e308 0.001 0.001", settings);
  EXPECT_EQ(kExitCannotContinue, run.status);
  EXPECT_EQ(
      "shipopt: the step size halved to 0 without a descent; the iteration cannot continue\n",
      run.err);
  EXPECT_EQ(
      "         \nBuilding Cost = 59127363.2000\nx[0] = 264.0000\nx[1] = 45.0000\n"
      "x[2] = 23.2000\nx[3] = 0.8214\n",
      run.out);
  EXPECT_FALSE(fileExists(dir + "/output.txt"));
}

TEST(Run, UnwritableTableauDumpWarnsOnceAndTheRunGoesOn) {
  const std::string dir = makeTemporaryDirectory();
  writeFileBytes(dir + "/ship.txt", "4 14 264 45 23.2 0.8214 1 0.5 0.001 0.001");
  RunSettings settings;
  settings.problemFile = dir + "/ship.txt";
  settings.dumpPath = dir + "/missing-folder/output.txt";
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(kExitFinished, runShipopt(settings, out, err));
  // The classic run stops moving short of convergence, and says so after its output.
  EXPECT_EQ("shipopt: warning: cannot write " + settings.dumpPath +
                "; the search goes on without it\n"
                "shipopt: the design stopped moving before the convergence test held (largest "
                "violation 0.0567954, direction length 0.021542)\n",
            err.str());
  EXPECT_EQ(readFileBytes(std::string(SHIPOPT_FIXTURES) + "/cases/reference-start/stdout"),
            out.str());
}

// A stream that takes `room` bytes and then fails as a full disk does.
class FullDevice : public std::streambuf {
 public:
  explicit FullDevice(std::size_t room) : room_(room) {}
  const std::string& taken() const { return taken_; }

 protected:
  int_type overflow(int_type c) override {
    if (taken_.size() >= room_) {
      errno = ENOSPC;
      return traits_type::eof();
    }
    taken_.push_back(traits_type::to_char_type(c));
    return c;
  }

 private:
  std::size_t room_;
  std::string taken_;
};

// Exact passes that never converge: 10000 of them, were the run not stopped.
const char kEndless[] =
    "4 7 247.371 48.4894 27.931 0.682995 2.62527 0.13159 3.24293e-06 5.16629e-05";
const char kEndlessStartWarning[] =
    "shipopt: warning: the start's length 247.371 m is below its lower bound 250 m; the run "
    "goes on\n";

TEST(Run, StandardOutputThatFailsStopsTheRunAtOnce) {
  const std::string dir = makeTemporaryDirectory();
  writeFileBytes(dir + "/ship.txt", kEndless);
  RunSettings settings;
  settings.problemFile = dir + "/ship.txt";
  settings.options.method = SubproblemMethod::kExact;
  settings.historyPath = dir + "/h.csv";
  FullDevice device(10);  // the first pass header already does not fit
  std::ostream out(&device);
  std::ostringstream err;
  EXPECT_EQ(kExitOutputFailed, runShipopt(settings, out, err));
  EXPECT_EQ(std::string(kEndlessStartWarning) +
                "shipopt: cannot write standard output: No space left on device\n",
            err.str());
  EXPECT_EQ(10u, device.taken().size());
  // The header, the start and the one pass whose block failed, not the passes a run would go
  // on to.
  const std::string history = readFileBytes(settings.historyPath);
  EXPECT_EQ(3, std::count(history.begin(), history.end(), '\n'));
}

TEST(Run, APassLimitReachedIsStatusThreeAndAConvergedRunIsNot) {
  const struct {
    const char* name;
    const char* problem;
    int maxPasses;
    int status;
  } cases[] = {
      // The exact run from (284, 45, 26, 0.9) makes three passes and converges at the test
      // that follows them (see Report.FollowsTheNormalOutput): a limit of 3 is not reached,
      // since the test after the third pass ends the run, but a limit of 2 is.
      {"converged on the limit", "4 14 284 45 26 0.9 1 0.5 0.001 0.001", 3, kExitFinished},
      {"one pass short", "4 14 284 45 26 0.9 1 0.5 0.001 0.001", 2, kExitCannotContinue},
      {"endless", kEndless, 7, kExitCannotContinue},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = makeTemporaryDirectory();
    RunSettings settings;
    settings.options.method = SubproblemMethod::kExact;
    settings.options.maxPasses = c.maxPasses;
    settings.report = true;
    const InProcessRun run = runIn(dir, c.problem, settings);
    EXPECT_EQ(c.status, run.status);
    const std::string warned = c.problem == kEndless ? kEndlessStartWarning : "";
    const std::string ended =
        c.status == kExitCannotContinue
            ? "shipopt: no convergence within " + std::to_string(c.maxPasses) + " passes\n"
            : "";
    EXPECT_EQ(warned + ended, run.err);
    EXPECT_NE(std::string::npos, run.out.find("Building Cost = "));
    if (c.status == kExitCannotContinue) {
      EXPECT_NE(std::string::npos,
                run.out.find("  end:           stopped: no convergence within " +
                             std::to_string(c.maxPasses) + " passes\n"));
      EXPECT_NE(std::string::npos,
                run.out.find("  passes:        " + std::to_string(c.maxPasses) + "\n"));
    }
  }
}

}  // namespace

}  // namespace shipopt::detail
