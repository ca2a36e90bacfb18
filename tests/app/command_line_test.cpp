#include "app/command_line.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLine, NoArgumentsRunsTheBranchingSearch) {
  const CommandLine line = parseCommandLine({});
  EXPECT_EQ(CommandLine::Action::kRun, line.action);
  EXPECT_EQ(SubproblemMethod::kBranching, line.method);
  EXPECT_EQ("", line.historyPath);
  EXPECT_FALSE(line.report);
}

TEST(CommandLine, OptionsCombine) {
  const CommandLine line = parseCommandLine({"--report", "--qp=exact", "--history=run.csv"});
  EXPECT_EQ(CommandLine::Action::kRun, line.action);
  EXPECT_EQ(SubproblemMethod::kExact, line.method);
  EXPECT_EQ("run.csv", line.historyPath);
  EXPECT_TRUE(line.report);
  EXPECT_EQ(SubproblemMethod::kBranching, parseCommandLine({"--qp=branching"}).method);
}

TEST(CommandLine, HelpVersionAndUnknownArguments) {
  EXPECT_EQ(CommandLine::Action::kHelp, parseCommandLine({"--report", "--help"}).action);
  EXPECT_EQ(CommandLine::Action::kVersion, parseCommandLine({"--version"}).action);
  struct Case {
    const char* arg;
    const char* error;
  };
  const Case cases[] = {{"ship.txt", "unknown argument 'ship.txt'"},
                        {"--qp=fast", "--qp takes 'branching' or 'exact', not 'fast'"},
                        {"--qp", "unknown argument '--qp'"},
                        {"--history=", "--history needs a file name"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    const CommandLine bad = parseCommandLine({c.arg});
    EXPECT_EQ(CommandLine::Action::kBadUsage, bad.action);
    EXPECT_EQ(c.error, bad.error);
  }
}

}  // namespace
