/*
 * Checks how the program's arguments become settings, for the classic run and for the sweep
 * command, without running either. parseCommandLine returns an action that tells which part of its
 * result counts: settings for a run, sweep for a sweep, error for bad usage. A malformed grid axis
 * is an exception: the action stays kSweep and the refusal is held in sweep.gridRefusal. Refusals
 * that a study reports later are worded by sweepRefusal, tested here on statuses filled in by
 * hand. Many messages are compared word for word, so rewording one in the program means changing
 * it here too.
 */
#include "app/command_line.h"
#include "app/sweep_options.h"

#include <gtest/gtest.h>

#include <string>

namespace shipopt::detail {
namespace {

TEST(CommandLine, NoArgumentsRunsTheClassicProgram) {
  const CommandLine line = parseCommandLine({});
  EXPECT_EQ(CommandLine::Action::kRun, line.action);
  // The classic run and the sweep differ in their default: a sweep without --qp uses kExact.
  EXPECT_EQ(SubproblemMethod::kBranching, line.settings.options.method);
  EXPECT_EQ("ship.txt", line.settings.problemFile);
  // The dump is on unless refused: with no arguments it has a path, while the history and the plot
  // have none until their options name one.
  EXPECT_EQ("output.txt", line.settings.dumpPath);
  EXPECT_EQ("", line.settings.shipFile);
  EXPECT_EQ("", line.settings.historyPath);
  EXPECT_EQ("", line.settings.plotPath);
  EXPECT_EQ(EncodingChoice::kAuto, line.settings.encoding);
  EXPECT_FALSE(line.settings.report);
}

TEST(CommandLine, OptionsCombine) {
  // The options are given in no special order, and each has to land in its own field without
  // disturbing the others.
  const CommandLine line =
      parseCommandLine({"--report", "--qp=exact", "--history=run.csv", "--problem=p.txt",
                        "--dump=d.txt", "--ship=my.toml", "--encoding=utf-8", "--plot=run.svg"});
  // Streaming line.error puts the parser's own refusal into the failure, which tells more than two
  // differing actions would.
  EXPECT_EQ(CommandLine::Action::kRun, line.action) << line.error;
  EXPECT_EQ(SubproblemMethod::kExact, line.settings.options.method);
  EXPECT_EQ("run.csv", line.settings.historyPath);
  EXPECT_EQ("p.txt", line.settings.problemFile);
  EXPECT_EQ("d.txt", line.settings.dumpPath);
  EXPECT_EQ("my.toml", line.settings.shipFile);
  EXPECT_EQ("run.svg", line.settings.plotPath);
  EXPECT_EQ(EncodingChoice::kUtf8, line.settings.encoding);
  EXPECT_TRUE(line.settings.report);
  // The other values of --qp and --encoding need command lines of their own, since one line holds
  // one value for each option.
  EXPECT_EQ(SubproblemMethod::kBranching,
            parseCommandLine({"--qp=branching"}).settings.options.method);
  // --no-dump works by emptying the path that would otherwise be output.txt; there is no separate
  // switch in the settings to look at.
  EXPECT_EQ("", parseCommandLine({"--no-dump"}).settings.dumpPath);
  EXPECT_EQ(EncodingChoice::kCp949, parseCommandLine({"--encoding=cp949"}).settings.encoding);
  EXPECT_EQ(EncodingChoice::kAuto, parseCommandLine({"--encoding=auto"}).settings.encoding);
}

TEST(CommandLine, MaxPassesTakesAPositiveWholeNumber) {
  // Zero can stand for "not given" because the option itself refuses 0, so no user's value can be
  // mistaken for it.
  EXPECT_EQ(0, parseCommandLine({}).settings.options.maxPasses);  // the method's default
  // The accepted range is tried at both ends, 1 and 2147483647, the largest 32-bit int. "007" must
  // give 7: leading zeros are allowed and do not change the value.
  const struct {
    const char* arg;
    int value;
  } cases[] = {{"--max-passes=1", 1}, {"--max-passes=250", 250}, {"--max-passes=007", 7},
               {"--max-passes=2147483647", 2147483647}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arg);
    const CommandLine line = parseCommandLine({c.arg});
    EXPECT_EQ(CommandLine::Action::kRun, line.action) << line.error;
    EXPECT_EQ(c.value, line.settings.options.maxPasses);
  }
}

TEST(CommandLine, ActionsThatPrintAndExit) {
  // Help wins over a run that the other arguments ask for, here one with a report.
  EXPECT_EQ(CommandLine::Action::kHelp, parseCommandLine({"--report", "--help"}).action);
  EXPECT_EQ(CommandLine::Action::kHelp, parseCommandLine({"-h"}).action);
  EXPECT_EQ(CommandLine::Action::kVersion, parseCommandLine({"--version"}).action);
  // --version is also understood after "sweep", where it gives the same action as without it, even
  // behind a cases file and other options.
  EXPECT_EQ(CommandLine::Action::kVersion, parseCommandLine({"sweep", "--version"}).action);
  EXPECT_EQ(CommandLine::Action::kVersion,
            parseCommandLine({"sweep", "cases.csv", "--jobs=2", "--version"}).action);
  // A flag takes no value, so "--version=2" is bad usage and does not print the version.
  EXPECT_EQ(CommandLine::Action::kBadUsage, parseCommandLine({"sweep", "--version=2"}).action);
  EXPECT_EQ(CommandLine::Action::kShipTemplate, parseCommandLine({"--ship-template"}).action);
}

TEST(CommandLine, BadUsageNamesTheArgument) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  // An unknown argument is quoted whole, value included, but the suggestion names the option
  // alone: "--metic=bfgs" leads to "--metric". When the value is a separate argument, as in
  // "--max-pass 3", the message names the option and not the 3. Names with nothing close to them,
  // such as "--frobnicate", get no suggestion. After "sweep" the suggestions include the sweep's
  // own options, such as --jobs.
  const Case cases[] = {
      {{"ship.txt"}, "unknown argument 'ship.txt'"},
      {{"--frobnicate"}, "unknown argument '--frobnicate'"},
      {{"--metic=bfgs"}, "unknown argument '--metic=bfgs'; did you mean '--metric'?"},
      {{"--max-pass", "3"}, "unknown argument '--max-pass'; did you mean '--max-passes'?"},
      {{"--encodng=utf-8"}, "unknown argument '--encodng=utf-8'; did you mean '--encoding'?"},
      {{"sweep", "--jbos=2"}, "unknown argument '--jbos=2'; did you mean '--jobs'?"},
      {{"sweep", "--metic", "bfgs"}, "unknown argument '--metic'; did you mean '--metric'?"},
      {{"--qp=fast"}, "--qp: takes 'branching' or 'exact', not 'fast'"},
      {{"--encoding=latin-1"}, "--encoding: takes 'auto', 'cp949' or 'utf-8', not 'latin-1'"},
      {{"--history="}, "--history: needs a file name"},
      {{"--problem="}, "--problem: needs a file name"},
      {{"--dump="}, "--dump: needs a file name"},
      {{"--ship="}, "--ship: needs a file name"},
      {{"--plot="}, "--plot: needs a file name"},
      {{"--dump=d.txt", "--no-dump"}, "--dump excludes --no-dump"},
      {{"--max-passes="}, "--max-passes: takes a whole number from 1 to 2147483647, not ''"},
      {{"--max-passes"}, "--max-passes: 1 required N missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    const CommandLine bad = parseCommandLine(c.args);
    EXPECT_EQ(CommandLine::Action::kBadUsage, bad.action);
    // The parser's error is a std::string, so this compares the characters and not the pointers.
    EXPECT_EQ(c.error, bad.error);
  }
  const std::string passes = "--max-passes: takes a whole number from 1 to 2147483647, not ";
  // Each value breaks the rule in its own way: 0 and -3 lie below the range, 2147483648 is one
  // past its end and 99999999999 far past it. "+3", "1e3" and "0x10" would be in range as numbers,
  // but a sign, an exponent and a hexadecimal prefix are not accepted.
  for (const char* value : {"0", "-3", "+3", "1e3", "2147483648", "99999999999", "0x10"}) {
    SCOPED_TRACE(value);
    const CommandLine bad = parseCommandLine({std::string("--max-passes=") + value});
    EXPECT_EQ(CommandLine::Action::kBadUsage, bad.action);
    EXPECT_EQ(passes + "'" + value + "'", bad.error);
  }
  // An option without its value, and flags given one they do not take. Here the refusal must say
  // something, but its wording is left open.
  for (const char* arg : {"--qp", "--report=yes", "--version=2", "--no-dump=no"}) {
    SCOPED_TRACE(arg);
    const CommandLine bad = parseCommandLine({arg});
    EXPECT_EQ(CommandLine::Action::kBadUsage, bad.action);
    EXPECT_NE("", bad.error);
  }
}

TEST(CommandLine, StartGivesTheProblemWithAllConstraintsAndTheSettingsOptions) {
  // The four values come in the order L, B, D, Cb and may be written as any of these decimal
  // forms: 2e1 is read as 20 and .75 as 0.75. The settings may be joined with "=" or follow as the
  // next argument, as --direction-tolerance does.
  const CommandLine line = parseCommandLine({"--start=250,44.5,2e1,.75", "--gamma=0.25",
                                             "--direction-tolerance", "1e-8"});
  ASSERT_EQ(CommandLine::Action::kRun, line.action) << line.error;
  // The optional is dereferenced just below, so an empty one must end the test here.
  ASSERT_TRUE(line.settings.problem.has_value());
  const Problem& p = *line.settings.problem;
  EXPECT_EQ((Design{250.0, 44.5, 20.0, 0.75}), p.design);
  EXPECT_EQ(14, p.constraintCount);
  EXPECT_EQ(1.0, p.penalty);  // the classic file's settings where none is given
  EXPECT_EQ(0.25, p.gamma);
  EXPECT_EQ(0.001, p.violationTolerance);
  EXPECT_EQ(1e-8, p.directionTolerance);
  // Unlike the start's values, these settings need not be positive: a penalty of -2 and a
  // tolerance of 0 are taken as given.
  const CommandLine penalty = parseCommandLine({"--start=264,45,23.2,0.8214", "--penalty=-2",
                                                "--violation-tolerance=0"});
  ASSERT_TRUE(penalty.settings.problem.has_value()) << penalty.error;
  EXPECT_EQ(-2.0, penalty.settings.problem->penalty);
  EXPECT_EQ(0.0, penalty.settings.problem->violationTolerance);
  // The problem is filled by --start alone. Without it the optional stays empty and problemFile is
  // what names the problem.
  EXPECT_FALSE(parseCommandLine({}).settings.problem.has_value());
}

TEST(CommandLine, BadStartsAndSettingsAreBadUsage) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  // The number of values is judged before the values themselves: three or five are refused with
  // the whole text, and so are semicolons, which leave a single field. "264,45,,0.8" does have
  // four fields, so its empty third one is refused by name, as the depth. 1e999 is well formed but
  // too large for a double, hence not finite. The last rows show that the settings need --start
  // beside them, since a problem file brings its own.
  const Case cases[] = {
      {{"--start=264,45,23.2"}, "--start: takes the four values L,B,D,Cb, not '264,45,23.2'"},
      {{"--start=264,45,23.2,0.8,1"},
       "--start: takes the four values L,B,D,Cb, not '264,45,23.2,0.8,1'"},
      {{"--start=264,45,,0.8"}, "--start: the starting depth '' is not a positive number"},
      {{"--start=264,0,23.2,0.8"}, "--start: the starting breadth '0' is not a positive number"},
      {{"--start=-264,45,23.2,0.8"},
       "--start: the starting length '-264' is not a positive number"},
      {{"--start=264,45,23.2,nan"},
       "--start: the starting block coefficient 'nan' is not a positive number"},
      {{"--start=264,45,23.2,0x1"},
       "--start: the starting block coefficient '0x1' is not a positive number"},
      {{"--start=264;45;23.2;0.8"}, "--start: takes the four values L,B,D,Cb, not '264;45;23.2;0.8'"},
      {{"--start=264,45,23.2,0.8", "--problem=ship.txt"},
       "--start gives the problem that --problem would read; give one of them"},
      {{"--start=264,45,23.2,0.8", "--gamma=half"}, "--gamma: 'half' is not a finite number"},
      {{"--start=264,45,23.2,0.8", "--penalty=1e999"},
       "--penalty: '1e999' is not a finite number"},
      {{"--gamma=0.25"},
       "--gamma belongs to --start's problem; a problem file holds its own settings"},
      {{"--problem=p.txt", "--violation-tolerance=1e-8"},
       "--violation-tolerance belongs to --start's problem; a problem file holds its own "
       "settings"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    const CommandLine bad = parseCommandLine(c.args);
    EXPECT_EQ(CommandLine::Action::kBadUsage, bad.action);
    EXPECT_EQ(c.error, bad.error);
  }
}

TEST(CommandLine, EveryNumberOptionRefusesAnEmptyOrBlankEdgedValue) {
  // "--seed=" and "--starts=" were taken as 0, and "--starts= 3" or "--penalty= 1" as 3 and 1,
  // while "--seed= 1" was refused.
  const std::string start = "--start=264,45,23.2,0.8";
  // One row for each option and command: --max-passes comes twice because the classic run and the
  // sweep both take it.
  const struct {
    const char* option;
    // The four settings of a problem are refused for want of --start before their value matters,
    // so these rows supply a valid one.
    std::vector<std::string> before;  // arguments the option needs beside it
    std::string message;              // VALUE stands for the value
  } options[] = {
      {"--seed", {"sweep"},
       "--seed: takes a whole number from 0 to 18446744073709551615, not 'VALUE'"},
      {"--starts", {"sweep"}, "--starts: takes a whole number from 0 to 100000, not 'VALUE'"},
      {"--jobs", {"sweep"}, "--jobs: takes a whole number from 1 to 2147483647, not 'VALUE'"},
      {"--max-passes", {"sweep"},
       "--max-passes: takes a whole number from 1 to 2147483647, not 'VALUE'"},
      {"--shard", {"sweep"}, "--shard takes K/N with whole numbers, not 'VALUE'"},
      {"--max-passes", {}, "--max-passes: takes a whole number from 1 to 2147483647, not 'VALUE'"},
      {"--penalty", {start}, "--penalty: 'VALUE' is not a finite number"},
      {"--gamma", {start}, "--gamma: 'VALUE' is not a finite number"},
      {"--violation-tolerance", {start}, "--violation-tolerance: 'VALUE' is not a finite number"},
      {"--direction-tolerance", {start}, "--direction-tolerance: 'VALUE' is not a finite number"},
  };
  for (const auto& option : options) {
    // The loop variable is a std::string, not a pointer, so that the text can be joined with +
    // below.
    for (const std::string value : {"", " 1", "1 ", "\t1", "1\n"}) {
      SCOPED_TRACE(std::string(option.option) + "='" + value + "'");
      std::vector<std::string> args = option.before;
      args.push_back(std::string(option.option) + "=" + value);
      const CommandLine bad = parseCommandLine(args);
      std::string message = option.message;
      // 5 is the length of "VALUE". For --jobs and " 1" the message then ends in "not ' 1'": the
      // refused value is quoted with its blanks, tabs and line ends untouched.
      message.replace(message.find("VALUE"), 5, value);
      EXPECT_EQ(CommandLine::Action::kBadUsage, bad.action);
      EXPECT_EQ(message, bad.error);
    }
  }
  // The other three values are valid, so the refusal can come from the first item alone. Its
  // blanks must be refused as they are for the single numbers above, not trimmed away.
  for (const std::string item : {"", " 264", "264 "}) {
    SCOPED_TRACE("--start='" + item + ",45,23.2,0.8'");
    const CommandLine bad = parseCommandLine({"--start=" + item + ",45,23.2,0.8"});
    EXPECT_EQ(CommandLine::Action::kBadUsage, bad.action);
    EXPECT_EQ("--start: the starting length '" + item + "' is not a positive number", bad.error);
  }
}

TEST(CommandLine, HelpListsEveryOptionAndTheExitStatuses) {
  const std::string help = usageText();
  // rfind with position 0 can match at the very start and nowhere else, so a result of 0 means the
  // text begins with these words.
  EXPECT_EQ(0u, help.rfind("Usage: shipopt", 0));
  for (const char* option : {"--help", "--qp", "--problem", "--dump", "--no-dump", "--ship",
                             "--ship-template", "--history", "--max-passes", "--report", "--encoding",
                             "--start", "--penalty", "--gamma", "--violation-tolerance",
                             "--direction-tolerance", "--version"}) {
    // The blank after the name keeps a longer option from standing in for a shorter one: without
    // it "--ship" would be found inside "--ship-template".
    EXPECT_NE(std::string::npos, help.find(std::string(option) + " ")) << option;
  }
  // Scripts go by these numbers, so the help has to keep them beside their meanings.
  EXPECT_NE(std::string::npos, help.find("Exit status: 0 the run finished"));
  EXPECT_NE(std::string::npos, help.find("4 an output could not be written"));
  EXPECT_NE(std::string::npos, help.find("5 no feasible design"));
}

// A grid axis that is none is refused in the option's words, when the sweep builds its study.
TEST(CommandLine, SweepWordsTheGridAxesItCannotRun) {
  // An axis is quoted as it was given, while its key is looked up without blanks: " gama =1:2:3"
  // shows two spaces after --grid, yet the unknown key is 'gama'. A COUNT of 1 is refused for
  // gamma=1:2:1 because one value cannot be both FIRST and LAST. An empty refusal marks the row
  // whose axes are fine.
  const struct {
    std::vector<std::string> axes;
    std::string refusal;
  } cases[] = {
      {{"requirements.deadweight"},
       "--grid requirements.deadweight: expected KEY=FIRST:LAST:COUNT"},
      {{"gamma=1:2:3:4"}, "--grid gamma=1:2:3:4: expected KEY=FIRST:LAST:COUNT"},
      {{" gama =1:2:3"}, "--grid  gama =1:2:3: unknown key 'gama'; did you mean 'gamma'?"},
      {{"qp=1:2:3"}, "--grid qp=1:2:3: 'qp' does not take a range of numbers"},
      {{"gamma=1:inf:3"}, "--grid gamma=1:inf:3: FIRST and LAST must be finite numbers"},
      {{"gamma=1:2:2.5"}, "--grid gamma=1:2:2.5: COUNT must be a whole number from 1 up"},
      {{"gamma=1:2:1"}, "--grid gamma=1:2:1: a single value needs FIRST equal to LAST"},
      // The first axis that is none is the one named.
      {{"gamma=0:1:2", "penalty=1:2:0", "qp=1:2:3"},
       "--grid penalty=1:2:0: COUNT must be a whole number from 1 up"},
      {{"gamma=0:1:2", "penalty=1:2:2"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refusal);
    std::vector<std::string> args = {"sweep"};
    for (const std::string& axis : c.axes) args.insert(args.end(), {"--grid", axis});
    const CommandLine line = parseCommandLine(args);
    // A bad axis does not make the command line bad usage. Code that starts a sweep has to look at
    // gridRefusal as well as at the action.
    ASSERT_EQ(CommandLine::Action::kSweep, line.action) << line.error;
    EXPECT_EQ(c.refusal, line.sweep.gridRefusal);
    if (c.refusal.empty()) {
      // With no refusal there is one parsed axis for each --grid given.
      EXPECT_EQ(c.axes.size(), line.sweep.gridAxes.size());
    }
  }
}

TEST(CommandLine, SweepWordsTheStudysRefusalsInItsOptions) {
  // One status is reused through the test, with the fault and what belongs to it changed between
  // the checks.
  SweepStatus status;
  status.end = SweepEnd::kRefused;
  status.fault = SweepFault::kStartsOutOfRange;
  EXPECT_EQ("--starts must be from 0 to 100000", sweepRefusal(status));
  status.fault = SweepFault::kAxisTwice;
  // The axis given twice is known by its key, which the wording puts after --grid.
  status.item = "gamma";
  EXPECT_EQ("--grid gamma given twice", sweepRefusal(status));
  // For this fault the message is passed on as it stands, with no option put in front. item still
  // holds "gamma" from the step before and must not show up in the text.
  status.fault = SweepFault::kMessage;
  status.message = "cases.csv:2: too few fields";
  EXPECT_EQ("cases.csv:2: too few fields", sweepRefusal(status));
}

TEST(CommandLine, SweepDefaultsToExactSubproblemsOnEveryCoreForTheWholeStudy) {
  const CommandLine line = parseCommandLine({"sweep", "cases.csv"});
  ASSERT_EQ(CommandLine::Action::kSweep, line.action) << line.error;
  const SweepSettings& s = line.sweep;
  EXPECT_EQ("cases.csv", s.casesFile);
  EXPECT_EQ(SubproblemMethod::kExact, s.defaults.method);
  EXPECT_EQ(0, s.defaults.threads);  // one per core
  // Shards count from 0, so index 0 of 1 is the whole study.
  EXPECT_EQ(0u, s.shard.index);
  EXPECT_EQ(1u, s.shard.count);
  EXPECT_EQ(SweepFormat::kCsv, s.format);
  EXPECT_EQ(0, s.starts);
  EXPECT_EQ(0, s.defaults.maxPasses);
  EXPECT_FALSE(s.defaults.metric.has_value());  // by each case's method: bfgs for exact ones
  EXPECT_FALSE(s.defaults.gradients.has_value());  // … and exact derivatives
  EXPECT_EQ(Objective::kBuildingCost, s.defaults.objective);
  // Stays true until --start replaces the base start, as the sweep's --start test shows.
  EXPECT_TRUE(s.defaults.shipStart);
  EXPECT_EQ("", s.problemFile);  // the built-in problem, not ./ship.txt
  EXPECT_EQ("", s.outputPath);
  EXPECT_EQ("", s.dumpDir);
}

TEST(CommandLine, SweepOptionsCombine) {
  // --grid is given twice, once in each form, and both must be kept in their order. The metric is
  // identity because --qp=branching refuses bfgs.
  const CommandLine line = parseCommandLine(
      {"sweep", "--grid", "gamma=0.1:0.9:9", "--grid=requirements.deadweight=1:2:2",
       "--starts=5", "--seed=18446744073709551615", "--shard=2/3", "--jobs=6", "--dump-dir=d",
       "--output=o.csv", "--format=jsonl", "--plot=p.svg", "--problem=p.txt", "--ship=s.toml",
       "--qp=branching", "--metric=identity", "--objective=ratio", "--max-passes=70"});
  ASSERT_EQ(CommandLine::Action::kSweep, line.action) << line.error;
  const SweepSettings& s = line.sweep;
  // grid keeps the axes as the text that was typed; the parsed ones are in gridAxes.
  EXPECT_EQ((std::vector<std::string>{"gamma=0.1:0.9:9", "requirements.deadweight=1:2:2"}),
            s.grid);
  EXPECT_EQ(5, s.starts);
  // 2^64 - 1, the largest seed. It would not survive a trip through a signed 64-bit integer or a
  // double.
  EXPECT_EQ(18446744073709551615u, s.seed);
  // 2/3 is the last of three shards, since K runs from 0 to N - 1.
  EXPECT_EQ(2u, s.shard.index);
  EXPECT_EQ(3u, s.shard.count);
  EXPECT_EQ(6, s.defaults.threads);
  EXPECT_EQ("d", s.dumpDir);
  EXPECT_EQ("o.csv", s.outputPath);
  EXPECT_EQ(SweepFormat::kJsonLines, s.format);
  EXPECT_EQ("p.svg", s.plotPath);
  EXPECT_EQ("p.txt", s.problemFile);
  EXPECT_EQ("s.toml", s.shipFile);
  EXPECT_EQ(SubproblemMethod::kBranching, s.defaults.method);
  EXPECT_EQ(70, s.defaults.maxPasses);
  EXPECT_TRUE(s.defaults.shipStart);  // a problem file's start is read when the sweep runs
}

TEST(CommandLine, SweepStartIsTheBaseStartOfEveryCase) {
  const CommandLine given = parseCommandLine({"sweep", "--start=250,44.5,20,0.75"});
  ASSERT_EQ(CommandLine::Action::kSweep, given.action) << given.error;
  // The given design counts only with shipStart off, so the two must change together.
  EXPECT_FALSE(given.sweep.defaults.shipStart);
  EXPECT_EQ((Design{250.0, 44.5, 20.0, 0.75}), given.sweep.defaults.start.design);
  EXPECT_TRUE(parseCommandLine({"sweep"}).sweep.defaults.shipStart);
}

TEST(CommandLine, SweepBadUsageNamesTheArgument) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  // Options belong to the side of "sweep" they stand on: --qp before it is refused, and so is the
  // classic run's --report after it. The limits are tried one step outside: 100001 starts, a seed
  // of 2^64, and shard 4/4, where 3/4 would be the last. In "--output= --jobs=2" the empty name is
  // refused and the next argument is not taken for it. In the last row both --gradients and
  // --metric clash with branching; the metric is the one named, though it was given later.
  const Case cases[] = {
      {{"--qp=exact", "sweep"},
       "--qp belongs to the classic run; give the sweep's options after 'sweep'"},
      {{"sweep", "a.csv", "b.csv"}, "unknown argument 'b.csv'"},
      {{"sweep", "--report"}, "unknown argument '--report'"},
      {{"sweep", "a.csv", "--grid", "gamma=1:2:2"}, "give CASES.csv or --grid, not both"},
      {{"sweep", "--jobs=0"}, "--jobs: takes a whole number from 1 to 2147483647, not '0'"},
      {{"sweep", "--starts=100001"}, "--starts: takes a whole number from 0 to 100000, not '100001'"},
      {{"sweep", "--starts=-1"}, "--starts: takes a whole number from 0 to 100000, not '-1'"},
      {{"sweep", "--seed=18446744073709551616"},
       "--seed: takes a whole number from 0 to 18446744073709551615, not '18446744073709551616'"},
      {{"sweep", "--seed=0x10"},
       "--seed: takes a whole number from 0 to 18446744073709551615, not '0x10'"},
      {{"sweep", "--shard=4/4"}, "--shard 4/4: K must be from 0 to N - 1"},
      {{"sweep", "--format=xml"}, "--format: takes 'csv' or 'jsonl', not 'xml'"},
      {{"sweep", "--qp=fast"}, "--qp: takes 'branching' or 'exact', not 'fast'"},
      {{"sweep", "--output="}, "--output: needs a file name"},
      {{"sweep", "--output=", "--jobs=2"}, "--output: needs a file name"},
      {{"sweep", "--start=250,45,20"}, "--start: takes the four values L,B,D,Cb, not '250,45,20'"},
      {{"sweep", "--start="}, "--start: takes the four values L,B,D,Cb, not ''"},
      {{"sweep", "--start=250,45,-20,0.7"},
       "--start: the starting depth '-20' is not a positive number"},
      {{"sweep", "--start=250,45,20,0.7", "--problem=p.txt"},
       "--start gives the start that --problem would read; give one of them"},
      {{"sweep", "--qp=branching", "--metric=bfgs"}, "--metric=bfgs needs --qp=exact"},
      {{"sweep", "--qp=branching", "--gradients=exact"}, "--gradients=exact needs --qp=exact"},
      {{"sweep", "--gradients=exact", "--qp=branching", "--metric=bfgs"},
       "--metric=bfgs needs --qp=exact"},
  };
  for (const Case& c : cases) {
    // The last argument labels the row, because the first is "sweep" in nearly all of them.
    SCOPED_TRACE(c.args.back());
    const CommandLine bad = parseCommandLine(c.args);
    EXPECT_EQ(CommandLine::Action::kBadUsage, bad.action);
    EXPECT_EQ(c.error, bad.error);
  }
  // The sweep's help has an action of its own, apart from kHelp, because it prints a different
  // text.
  EXPECT_EQ(CommandLine::Action::kSweepHelp, parseCommandLine({"sweep", "--help"}).action);
  // The text opens with what the command does, and its usage line comes after that, so the two are
  // looked for differently.
  EXPECT_EQ(0u, sweepUsageText().rfind("run many cases", 0));
  EXPECT_NE(std::string::npos, sweepUsageText().find("Usage: shipopt sweep"));
}

}  // namespace
}  // namespace shipopt::detail
