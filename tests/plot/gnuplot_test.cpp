/*
 * Shell scripts posing as gnuplot drive the launcher through its search, its exchange of script
 * and picture, and its failures. The fixture makes a fresh directory for a test, fake() puts one
 * script there and returns a program record for it, and runGnuplot answers with an outcome and the
 * picture's bytes. The bodies use real pipes, signals and child processes, so the tests also cover
 * deadlock, time limits, bounded memory and cleanup. One test instead asks the installed gnuplot
 * for its terminals.
 */
#include "plot/gnuplot.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "../e2e/run_support.h"
#include "format/printable_text.h"
#include "picture_checks.h"

namespace shipopt::detail {

namespace {

using shipopt::detail::GnuplotProgram;
using shipopt::detail::PlotStatus;

// A folder of fake gnuplots, removed with them.
class FakeGnuplotTest : public ::testing::Test {
 protected:
  void SetUp() override { directory_ = makeTemporaryDirectory(); }
  void TearDown() override {
    for (const std::string& name : filesIn(directory_)) {
      const std::string path = directory_ + "/" + name;
      // rmdir fails on a plain file, which is then removed as one. It also refuses a directory
      // with entries, so a test that fills a subdirectory must empty it before it ends.
      if (rmdir(path.c_str()) != 0) std::remove(path.c_str());
    }
    rmdir(directory_.c_str());
  }
  // The path is the same on every call, so only the latest body can be run. The terminals are
  // given here, and the body need not answer a query for them.
  GnuplotProgram fake(const std::string& body) {
    writeFakeGnuplot(directory_, body);
    return {directory_ + "/gnuplot", {"svg", "pngcairo", "png"}};
  }
  std::string directory_;
};

TEST_F(FakeGnuplotTest, SearchPathFindsOnlyExecutableFiles) {
  const std::string first = directory_ + "/first", second = directory_ + "/second";
  mkdir(first.c_str(), 0755);
  mkdir(second.c_str(), 0755);
  const std::string path = first + ":" + second;
  EXPECT_EQ("", shipopt::detail::findOnSearchPath("gnuplot", path));
  // Mode 0755 gives the directory execute bits, so permission alone must not count as a match.
  mkdir((first + "/gnuplot").c_str(), 0755);  // a directory of that name
  writeFileBytes(second + "/gnuplot", "not executable");
  EXPECT_EQ("", shipopt::detail::findOnSearchPath("gnuplot", path));
  chmod((second + "/gnuplot").c_str(), 0755);
  EXPECT_EQ(second + "/gnuplot", shipopt::detail::findOnSearchPath("gnuplot", path));
  // The directory has to go before a script can take its name. With both files executable, the
  // earlier folder on the path wins.
  rmdir((first + "/gnuplot").c_str());
  writeFakeGnuplot(first, "exit 0");
  EXPECT_EQ(first + "/gnuplot", shipopt::detail::findOnSearchPath("gnuplot", path));
  std::remove((first + "/gnuplot").c_str());
  std::remove((second + "/gnuplot").c_str());
}

TEST_F(FakeGnuplotTest, MissingGnuplotNamesThePackage) {
  GnuplotProgram program;
  // directory_ is still empty, so neither path holds a gnuplot; a folder that does not exist must
  // lead to the same outcome.
  for (const std::string& path : {directory_, std::string("/nonexistent:") + directory_}) {
    SCOPED_TRACE(path);
    const shipopt::detail::PlotOutcome outcome = shipopt::detail::locateGnuplot(path, program);
    EXPECT_EQ(PlotStatus::kGnuplotMissing, outcome.status);
    EXPECT_NE(std::string::npos, outcome.message.find("gnuplot-nox")) << outcome.message;
  }
}

TEST(Gnuplot, TheInstalledOneListsItsTerminals) {
  GnuplotProgram program;
  const shipopt::detail::PlotOutcome outcome = shipopt::detail::locateGnuplot(program);
  ASSERT_EQ(PlotStatus::kOk, outcome.status) << outcome.message;
  EXPECT_NE(program.terminals.end(),
            std::find(program.terminals.begin(), program.terminals.end(), "svg"));
}

TEST_F(FakeGnuplotTest, FailuresCarryGnuplotsMessage) {
  struct Case {
    const char* name;
    std::string body;
    std::string said;  // in the message
  };
  // Bodies starting with cat drain the script first, so their exit is what gets tested. In the
  // signal case $$ is the shell's own id, so it dies without an exit status. Exit status 0 with no
  // output still counts as a failure.
  const Case cases[] = {
      {"error exit", "cat >/dev/null; echo 'line 3: undefined variable: x' >&2; exit 1",
       "line 3: undefined variable: x"},
      {"exit status shown", "cat >/dev/null; exit 7", "exit status 7"},
      {"killed by a signal", "kill -9 $$", "signal 9"},
      {"no picture", "cat >/dev/null; exit 0", "wrote nothing"},
      // It must be started without the user's initialisation file.
      {"arguments", "echo \"args: $*\" >&2; exit 1", "args: -d"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const shipopt::detail::GnuplotRun run = shipopt::detail::runGnuplot(fake(c.body), "plot x\n");
    EXPECT_EQ(PlotStatus::kGnuplotFailed, run.outcome.status);
    EXPECT_NE(std::string::npos, run.outcome.message.find(c.said)) << run.outcome.message;
    EXPECT_TRUE(run.output.empty());
  }
}

TEST_F(FakeGnuplotTest, AGnuplotThatStopsReadingDoesNotEndTheProgram) {
  // Far more than a pipe holds: writing on after it quit would raise SIGPIPE.
  const std::string script(8 << 20, '#');
  // The fake closes its standard input, so writing the 8 MiB script must fail partway. Reaching
  // the checks shows the test process survived that, and the error text must still be collected.
  const shipopt::detail::GnuplotRun run =
      shipopt::detail::runGnuplot(fake("exec 0<&-; echo 'quit early' >&2; exit 1"), script);
  EXPECT_EQ(PlotStatus::kGnuplotFailed, run.outcome.status);
  EXPECT_NE(std::string::npos, run.outcome.message.find("quit early"));
}

TEST_F(FakeGnuplotTest, ScriptAndPictureFlowTogether) {
  // gnuplot may write its picture while the script is still arriving; a runner that wrote
  // the whole script before reading would deadlock on full pipes.
  std::string script;
  // Numbered lines make a lost, repeated or reordered chunk visible when the echoed script is
  // compared.
  for (int i = 0; script.size() < (4u << 20); ++i) script += "# line " + std::to_string(i) + "\n";
  const shipopt::detail::GnuplotRun run = shipopt::detail::runGnuplot(fake("exec cat"), script);
  ASSERT_EQ(PlotStatus::kOk, run.outcome.status) << run.outcome.message;
  EXPECT_EQ(script, run.output);
}

TEST_F(FakeGnuplotTest, AHangingGnuplotIsStopped) {
  // exec turns the shell itself into the sleep, which would run a hundred times longer than the
  // 0.3 s limit.
  const shipopt::detail::GnuplotRun run = shipopt::detail::runGnuplot(fake("exec sleep 30"), "plot x\n", 0.3);
  EXPECT_EQ(PlotStatus::kGnuplotFailed, run.outcome.status);
  EXPECT_NE(std::string::npos, run.outcome.message.find("did not finish within 0.3 s"))
      << run.outcome.message;
}

TEST_F(FakeGnuplotTest, AFloodedOutputIsRefusedAndAFloodedErrorKeepsItsTail) {
  // Without a bound, the picture and the message grew for as long as gnuplot wrote.
  const shipopt::detail::GnuplotRun picture = shipopt::detail::runGnuplot(fake("exec cat /dev/zero"), "plot x\n");
  EXPECT_EQ(PlotStatus::kGnuplotFailed, picture.outcome.status);
  EXPECT_NE(std::string::npos, picture.outcome.message.find("wrote more than 64 MB"))
      << picture.outcome.message;
  EXPECT_TRUE(picture.output.empty());

  // ru_maxrss is a peak, in kilobytes on Linux, so the difference is how far the second run raises
  // it.
  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  // Each "flood" line is 6 bytes, so 30 million of them make 180 MB. The last words follow the
  // flood and survive only if the tail is what is kept.
  const shipopt::detail::GnuplotRun message = shipopt::detail::runGnuplot(
      fake("cat >/dev/null; yes flood | head -n 30000000 >&2; echo 'the last words' >&2; exit 1"),
      "plot x\n");
  rusage after{};
  getrusage(RUSAGE_SELF, &after);
  EXPECT_EQ(PlotStatus::kGnuplotFailed, message.outcome.status);
  const std::string& said = message.outcome.message;
  const std::string end = "flood\\nthe last words";  // escaped as any echoed text
  ASSERT_GE(said.size(), end.size());
  EXPECT_EQ(end, said.substr(said.size() - end.size()));
  EXPECT_LE(said.size(), shipopt::detail::kMaxGnuplotMessage + 100);
  // 180 MB went by; a few megabytes of growth are the allocator's.
  constexpr long kMaxGrowthKilobytes = 32 * 1024;
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, kMaxGrowthKilobytes);
}

TEST_F(FakeGnuplotTest, AMessageAfterAFloodIsShortAndEscaped) {
  // Each flood once gave a message of kilobytes: 2000 bytes of its tail, escaped four times over.
  const struct {
    const char* name;
    const char* flood;  // shell words that write the flood to standard output
    // Zero bytes after the words are dropped, while those before them appear as \x00. The octal
    // \302\233 is the bytes c2 9b, valid UTF-8 for a control character, and is escaped all the
    // same.
    const char* end;    // how the message ends
  } cases[] = {
      {"zero bytes after the words", "printf 'bad plot\\n'; head -c 5000 /dev/zero", "bad plot"},
      {"zero bytes before the words", "head -c 20000 /dev/zero; printf 'bad plot'",
       "\\x00\\x00bad plot"},
      {"escape sequences", "yes \"$(printf '\\033[2J\\302\\233')\" | head -n 5000; echo last",
       "\\x1b[2J\\xc2\\x9b\\nlast"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The braces group the commands so that one redirection sends the whole flood to standard
    // error.
    const shipopt::detail::GnuplotRun run = shipopt::detail::runGnuplot(
        fake(std::string("cat >/dev/null; { ") + c.flood + "; } >&2; exit 1"), "plot x\n");
    EXPECT_EQ(PlotStatus::kGnuplotFailed, run.outcome.status);
    const std::string& said = run.outcome.message;
    const std::string end = c.end;
    ASSERT_GE(said.size(), end.size()) << said;
    EXPECT_EQ(end, said.substr(said.size() - end.size()));
    EXPECT_LE(said.size(), shipopt::detail::kMaxGnuplotMessage + 100) << said;
    // The backslashes of the first escaping must not be escaped again.
    EXPECT_EQ(said, printableText(said));  // nothing left to escape
  }
}

TEST_F(FakeGnuplotTest, WhatGnuplotStartedEndsWithIt) {
  struct Case {
    const char* name;
    std::string body;  // starts a child that would run on, and writes its id to PIDFILE
    // The hung case must hit its 0.3 s limit. The finished one has 30 s to spare: its child has
    // let go of the output pipes, so the run succeeds, yet the child must still be ended.
    double timeoutSeconds;
    PlotStatus status;
  };
  const Case cases[] = {
      {"a hung gnuplot's child", "cat >/dev/null; sleep 300 & echo $! >PIDFILE; exec sleep 300",
       0.3, PlotStatus::kGnuplotFailed},
      {"a finished gnuplot's child",
       "cat >/dev/null; sleep 300 </dev/null >/dev/null 2>&1 & echo $! >PIDFILE; echo picture",
       30, PlotStatus::kOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string pidFile = directory_ + "/child.pid";
    std::string body = c.body;
    // Each body holds PIDFILE, 7 characters, once; without it, find would give npos and replace
    // would throw.
    body.replace(body.find("PIDFILE"), 7, pidFile);
    const shipopt::detail::GnuplotRun run = shipopt::detail::runGnuplot(fake(body), "plot x\n", c.timeoutSeconds);
    EXPECT_EQ(c.status, run.outcome.status) << run.outcome.message;
    const pid_t child = static_cast<pid_t>(std::atol(readFileBytes(pidFile).c_str()));
    // atol gives 0 for an empty file, and kill with 0 would signal the test's own process group.
    ASSERT_GT(child, 0);
    EXPECT_TRUE(processEnds(child));
    // A child that outlived the check would otherwise sleep on for up to 300 s.
    if (!processEnds(child)) kill(child, SIGKILL);
    // The next case must not read this child's id.
    std::remove(pidFile.c_str());
  }
}

}  // namespace

}  // namespace shipopt::detail
