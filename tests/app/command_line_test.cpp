#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>

namespace shipopt {
namespace {

TEST(CommandLine, NoArgumentsRunsTheClassicProgram) {
  const CommandLine line = parseCommandLine({});
  EXPECT_EQ(CommandLine::Action::kRun, line.action);
  EXPECT_EQ(SubproblemMethod::kBranching, line.settings.method);
  EXPECT_EQ("ship.txt", line.settings.problemFile);
  EXPECT_EQ("output.txt", line.settings.dumpPath);
  EXPECT_EQ("", line.settings.shipFile);
  EXPECT_EQ("", line.settings.historyPath);
  EXPECT_EQ("", line.settings.plotPath);
  EXPECT_EQ(Encoding::kCp949, line.settings.encoding);
  EXPECT_FALSE(line.settings.report);
}

TEST(CommandLine, OptionsCombine) {
  const CommandLine line =
      parseCommandLine({"--report", "--qp=exact", "--history=run.csv", "--problem=p.txt",
                        "--dump=d.txt", "--ship=my.toml", "--encoding=utf-8", "--plot=run.svg"});
  EXPECT_EQ(CommandLine::Action::kRun, line.action) << line.error;
  EXPECT_EQ(SubproblemMethod::kExact, line.settings.method);
  EXPECT_EQ("run.csv", line.settings.historyPath);
  EXPECT_EQ("p.txt", line.settings.problemFile);
  EXPECT_EQ("d.txt", line.settings.dumpPath);
  EXPECT_EQ("my.toml", line.settings.shipFile);
  EXPECT_EQ("run.svg", line.settings.plotPath);
  EXPECT_EQ(Encoding::kUtf8, line.settings.encoding);
  EXPECT_TRUE(line.settings.report);
  EXPECT_EQ(SubproblemMethod::kBranching, parseCommandLine({"--qp=branching"}).settings.method);
  EXPECT_EQ("", parseCommandLine({"--no-dump"}).settings.dumpPath);
  EXPECT_EQ(Encoding::kCp949, parseCommandLine({"--encoding=cp949"}).settings.encoding);
}

TEST(CommandLine, MaxPassesTakesAPositiveWholeNumber) {
  EXPECT_EQ(0, parseCommandLine({}).settings.maxPasses);  // the method's default
  const struct {
    const char* arg;
    int value;
  } cases[] = {{"--max-passes=1", 1}, {"--max-passes=250", 250}, {"--max-passes=007", 7},
               {"--max-passes=2147483647", 2147483647}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arg);
    const CommandLine line = parseCommandLine({c.arg});
    EXPECT_EQ(CommandLine::Action::kRun, line.action) << line.error;
    EXPECT_EQ(c.value, line.settings.maxPasses);
  }
}

TEST(CommandLine, ActionsThatPrintAndExit) {
  EXPECT_EQ(CommandLine::Action::kHelp, parseCommandLine({"--report", "--help"}).action);
  EXPECT_EQ(CommandLine::Action::kHelp, parseCommandLine({"-h"}).action);
  EXPECT_EQ(CommandLine::Action::kVersion, parseCommandLine({"--version"}).action);
  EXPECT_EQ(CommandLine::Action::kShipTemplate, parseCommandLine({"--ship-template"}).action);
}

TEST(CommandLine, BadUsageNamesTheArgument) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  const Case cases[] = {
      {{"ship.txt"}, "unknown argument 'ship.txt'"},
      {{"--frobnicate"}, "unknown argument '--frobnicate'"},
      {{"--qp=fast"}, "--qp: takes 'branching' or 'exact', not 'fast'"},
      {{"--encoding=latin-1"}, "--encoding: takes 'cp949' or 'utf-8', not 'latin-1'"},
      {{"--history="}, "--history: 1 required FILE missing"},
      {{"--problem="}, "--problem: 1 required FILE missing"},
      {{"--dump="}, "--dump: 1 required FILE missing"},
      {{"--ship="}, "--ship: 1 required FILE missing"},
      {{"--plot="}, "--plot: 1 required FILE missing"},
      {{"--dump=d.txt", "--no-dump"}, "--dump excludes --no-dump"},
      {{"--max-passes="}, "--max-passes: 1 required N missing"},
      {{"--max-passes"}, "--max-passes: 1 required N missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    const CommandLine bad = parseCommandLine(c.args);
    EXPECT_EQ(CommandLine::Action::kBadUsage, bad.action);
    EXPECT_EQ(c.error, bad.error);
  }
  const std::string passes = "--max-passes: takes a whole number from 1 to 2147483647, not ";
  for (const char* value : {"0", "-3", "+3", "1e3", "2147483648", "99999999999", "0x10"}) {
    SCOPED_TRACE(value);
    const CommandLine bad = parseCommandLine({std::string("--max-passes=") + value});
    EXPECT_EQ(CommandLine::Action::kBadUsage, bad.action);
    EXPECT_EQ(passes + "'" + value + "'", bad.error);
  }
  for (const char* arg : {"--qp", "--report=yes", "--version=2", "--no-dump=no"}) {
    SCOPED_TRACE(arg);
    const CommandLine bad = parseCommandLine({arg});
    EXPECT_EQ(CommandLine::Action::kBadUsage, bad.action);
    EXPECT_NE("", bad.error);
  }
}

TEST(CommandLine, HelpListsEveryOptionAndTheExitStatuses) {
  const std::string help = usageText();
  EXPECT_EQ(0u, help.rfind("Usage: shipopt", 0));
  for (const char* option : {"--help", "--qp", "--problem", "--dump", "--no-dump", "--ship",
                             "--ship-template", "--history", "--max-passes", "--report", "--encoding",
                             "--version"}) {
    EXPECT_NE(std::string::npos, help.find(std::string(option) + " ")) << option;
  }
  EXPECT_NE(std::string::npos, help.find("Exit status: 0 the run finished"));
  EXPECT_NE(std::string::npos, help.find("4 an output could not be written"));
}

}  // namespace
}  // namespace shipopt
