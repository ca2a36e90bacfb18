/*
 * Runs the program in a fresh temporary folder per test and compares its exit status, both output
 * streams and the files it leaves. The fixture cases replay stored results byte for byte, while
 * the error tests write their input inline, or none, and pin the message and the absence of new
 * files.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_support.h"

namespace shipopt::detail {

namespace {

const std::string kCases = std::string(SHIPOPT_FIXTURES) + "/cases/";

// Each fixture folder is one run in a folder holding its ship.txt (if any): the exact
// standard output, output.txt (absent: must not be created) and exit status.
void expectCase(const std::string& name, bool expectsMessage) {
  SCOPED_TRACE(name);
  const std::string fixture = kCases + name;
  const std::string dir = makeTemporaryDirectory();
  // Without a ship.txt in the fixture the folder stays empty, which is how a run meets a missing
  // problem file.
  if (fileExists(fixture + "/ship.txt")) {
    writeFileBytes(dir + "/ship.txt", readFileBytes(fixture + "/ship.txt"));
  }
  const RunOutcome run = runBinary(dir);
  // std::stoi stops at the first character after the digits, so a line break at the end of the
  // status file does no harm.
  EXPECT_EQ(std::stoi(readFileBytes(fixture + "/status")), run.status);
  EXPECT_EQ(readFileBytes(fixture + "/stdout"), run.out);
  if (fileExists(fixture + "/output.txt")) {
    ASSERT_TRUE(fileExists(dir + "/output.txt"));
    EXPECT_EQ(readFileBytes(fixture + "/output.txt"), readFileBytes(dir + "/output.txt"));
  } else {
    EXPECT_FALSE(fileExists(dir + "/output.txt"));
  }
  if (expectsMessage) {
    // rfind from position 0 can match only at the start, so 0 means that the message begins with
    // the program's name.
    EXPECT_EQ(0u, run.err.rfind("shipopt: ", 0)) << run.err;
  } else {
    EXPECT_EQ("", run.err);
  }
}

// The classic runs that stop moving before the convergence test holds keep their output and
// status, and say on standard error that they did not converge.
TEST(Cases, ReferenceStart) { expectCase("reference-start", true); }
TEST(Cases, ConvergedAtOnce) { expectCase("converged-at-once", false); }
TEST(Cases, SixConstraints) { expectCase("six-constraints", true); }
TEST(Cases, GivesUpFirst) { expectCase("gives-up-first", false); }
TEST(Cases, GivesUpLater) { expectCase("gives-up-later", true); }
TEST(Cases, MissingFile) { expectCase("missing-file", true); }
TEST(Cases, BadCount) { expectCase("bad-count", true); }

TEST(ErrorContract, MissingFileCreatesNothing) {
  const std::string dir = makeTemporaryDirectory();
  const RunOutcome run = runBinary(dir);
  EXPECT_EQ(1, run.status);
  EXPECT_EQ("shipopt: cannot open ship.txt: No such file or directory\n", run.err);
  EXPECT_EQ("", run.out);
  EXPECT_TRUE(filesIn(dir).empty());
}

TEST(ErrorContract, UnreadableProblemCreatesNoOutput) {
  const std::string dir = makeTemporaryDirectory();
  // The counts 4 and 14 come first, so x is the third starting value, and the message numbers it
  // from one.
  writeFileBytes(dir + "/ship.txt", "4 14\n264 45 x 0.8214\n1 0.5 0.001 0.001\n");
  const RunOutcome run = runBinary(dir);
  EXPECT_EQ(1, run.status);
  EXPECT_EQ("shipopt: ship.txt: starting value 3 is not a number\n", run.err);
  EXPECT_EQ("", run.out);
  // The list is exact: an output.txt opened before the problem was fully read would show up here.
  EXPECT_EQ((std::vector<std::string>{"ship.txt"}), filesIn(dir));
}

TEST(ErrorContract, UnknownArgumentIsBadUsage) {
  const std::string dir = makeTemporaryDirectory();
  // The folder holds no ship.txt, yet the message must name the argument, so arguments are judged
  // before the problem file is opened.
  const RunOutcome run = runBinary(dir, {"--frobnicate"});
  EXPECT_EQ(1, run.status);
  EXPECT_EQ("", run.out);
  EXPECT_EQ(0u, run.err.rfind("shipopt: unknown argument '--frobnicate'\n", 0)) << run.err;
  EXPECT_TRUE(filesIn(dir).empty());
}

TEST(ErrorContract, HelpAndVersionGoToStandardOutput) {
  const std::string dir = makeTemporaryDirectory();
  const RunOutcome help = runBinary(dir, {"--help"});
  EXPECT_EQ(0, help.status);
  // Only the beginning is compared, so the list of options can change without touching this test;
  // the version line below must match whole.
  EXPECT_EQ(0u, help.out.rfind("Usage: shipopt", 0));
  EXPECT_EQ("", help.err);
  const RunOutcome version = runBinary(dir, {"--version"});
  EXPECT_EQ(0, version.status);
  EXPECT_EQ("shipopt 1.1.0\n", version.out);
  EXPECT_TRUE(filesIn(dir).empty());
}

}  // namespace

}  // namespace shipopt::detail
