#include "app/command_line.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLine, NoArgumentsRuns) {
  EXPECT_EQ(CommandLine::Action::kRun, parseCommandLine({}).action);
}

TEST(CommandLine, HelpVersionAndUnknownArguments) {
  EXPECT_EQ(CommandLine::Action::kHelp, parseCommandLine({"--help"}).action);
  EXPECT_EQ(CommandLine::Action::kVersion, parseCommandLine({"--version"}).action);
  const CommandLine bad = parseCommandLine({"ship.txt"});
  EXPECT_EQ(CommandLine::Action::kBadUsage, bad.action);
  EXPECT_EQ("unknown argument 'ship.txt'", bad.error);
}

}  // namespace
