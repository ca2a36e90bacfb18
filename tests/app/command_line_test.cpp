#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>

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

TEST(CommandLine, MaxPassesTakesAPositiveWholeNumber) {
  EXPECT_EQ(0, parseCommandLine({}).maxPasses);  // the method's default
  const struct {
    const char* arg;
    int value;
  } cases[] = {{"--max-passes=1", 1}, {"--max-passes=250", 250}, {"--max-passes=007", 7},
               {"--max-passes=2147483647", 2147483647}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arg);
    const CommandLine line = parseCommandLine({c.arg});
    EXPECT_EQ(CommandLine::Action::kRun, line.action);
    EXPECT_EQ(c.value, line.maxPasses);
  }
}

TEST(CommandLine, HelpVersionAndUnknownArguments) {
  EXPECT_EQ(CommandLine::Action::kHelp, parseCommandLine({"--report", "--help"}).action);
  EXPECT_EQ(CommandLine::Action::kVersion, parseCommandLine({"--version"}).action);
  const std::string passes = "--max-passes takes a whole number from 1 to 2147483647, not ";
  struct Case {
    const char* arg;
    std::string error;
  };
  const Case cases[] = {{"ship.txt", "unknown argument 'ship.txt'"},
                        {"--qp=fast", "--qp takes 'branching' or 'exact', not 'fast'"},
                        {"--qp", "unknown argument '--qp'"},
                        {"--history=", "--history needs a file name"},
                        {"--max-passes=0", passes + "'0'"},
                        {"--max-passes=-3", passes + "'-3'"},
                        {"--max-passes=+3", passes + "'+3'"},
                        {"--max-passes=1e3", passes + "'1e3'"},
                        {"--max-passes=", passes + "''"},
                        {"--max-passes=2147483648", passes + "'2147483648'"},
                        {"--max-passes=99999999999", passes + "'99999999999'"},
                        {"--max-passes", "unknown argument '--max-passes'"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    const CommandLine bad = parseCommandLine({c.arg});
    EXPECT_EQ(CommandLine::Action::kBadUsage, bad.action);
    EXPECT_EQ(c.error, bad.error);
  }
}

}  // namespace
