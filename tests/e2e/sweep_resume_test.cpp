// A sweep stopped by a signal goes on with --resume from the journal beside its output, and
// ends with the bytes an uninterrupted sweep writes.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "run_support.h"

extern char** environ;

namespace shipopt::detail {
namespace {

// 100 000 cases, a second or two on two threads: long enough to be stopped a few times.
const std::vector<std::string> kStudy = {"sweep",           "--jobs=2",
                                         "--grid",          "requirements.deadweight=1e5:2e5:250",
                                         "--grid",          "requirements.service_speed=12:16:400",
                                         "--output=out.csv"};

std::vector<std::string> with(std::vector<std::string> args, const std::string& more) {
  args.push_back(more);
  return args;
}

// The program started in `directory`, its outputs discarded.
pid_t spawnSweep(const std::string& directory, const std::vector<std::string>& args) {
  std::vector<std::string> words = {SHIPOPT_BINARY};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(&word[0]);
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

long fileSize(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return 0;
  std::fseek(file, 0, SEEK_END);
  const long size = std::ftell(file);
  std::fclose(file);
  return size;
}

// The rows a journal holds: the counts of its whole batches.
std::size_t journalRows(const std::string& path) {
  const std::string bytes = readFileBytes(path);
  std::size_t rows = 0;
  for (std::size_t at = bytes.find("\n\nbatch ") + 2; at < bytes.size();) {
    unsigned long long count = 0;
    unsigned long long size = 0;
    const std::size_t end = bytes.find('\n', at);
    if (end == std::string::npos ||
        std::sscanf(bytes.c_str() + at, "batch %llu %llu", &count, &size) != 2 ||
        end + 1 + size > bytes.size()) {
      break;
    }
    rows += count;
    at = end + 1 + size;
  }
  return rows;
}

// Stopped by kill -9 and by a caught signal at several points, each run resumed, the study
// ends with the uninterrupted bytes, and the last resume runs exactly the rows its journal
// did not hold.
TEST(SweepResume, AStudyStoppedAgainAndAgainEndsAsIfNeverStopped) {
  const std::string whole = makeTemporaryDirectory();
  const RunOutcome uninterrupted = runBinary(whole, kStudy);
  ASSERT_EQ(0, uninterrupted.status) << uninterrupted.err;
  const std::string expected = readFileBytes(whole + "/out.csv");
  EXPECT_FALSE(fileExists(whole + "/out.csv.journal"));  // gone once the study has ended

  const std::string dir = makeTemporaryDirectory();
  const std::string journal = dir + "/out.csv.journal";
  const struct {
    int signal;
    double share;  // of the rows' bytes in the journal when the signal comes
  } stops[] = {{SIGKILL, 0.1}, {SIGTERM, 0.3}, {SIGKILL, 0.55}, {SIGINT, 0.8}};
  std::size_t reusable = 0;
  int stopped = 0;
  bool first = true;
  for (const auto& stop : stops) {
    SCOPED_TRACE(std::string(strsignal(stop.signal)) + " at " + std::to_string(stop.share));
    // The first run is a plain sweep: every sweep to a file keeps a journal.
    const pid_t pid = spawnSweep(dir, first ? kStudy : with(kStudy, "--resume"));
    ASSERT_GT(pid, 0);
    first = false;
    int status = 0;
    while (fileSize(journal) < stop.share * expected.size() &&
           waitpid(pid, &status, WNOHANG) == 0) {
      usleep(1000);
    }
    kill(pid, stop.signal);
    waitpid(pid, &status, 0);
    if (!WIFSIGNALED(status)) break;  // it finished first: nothing more to stop
    ++stopped;
    const std::size_t rows = journalRows(journal);
    EXPECT_GE(rows, reusable);  // a resumed study loses no rows it was given
    reusable = rows;
  }
  EXPECT_GE(stopped, 2);
  EXPECT_GT(reusable, 0u);
  const RunOutcome resumed = runBinary(dir, with(kStudy, "--resume"));
  ASSERT_EQ(0, resumed.status) << resumed.err;
  EXPECT_EQ("shipopt: out.csv: " + std::to_string(reusable) + " of 100000 rows reused from its " +
                "journal, " + std::to_string(100000 - reusable) + " run\n",
            resumed.err);
  EXPECT_TRUE(readFileBytes(dir + "/out.csv") == expected);
  EXPECT_FALSE(fileExists(journal));
}

// A journal left by a study, taken up by a sweep of another: refused, naming what differs,
// with the journal left as it was for the study it belongs to, and nothing written.
TEST(SweepResume, AJournalOfAnotherStudyIsRefusedNamingTheDifference) {
  const std::string source = makeTemporaryDirectory();
  const pid_t pid = spawnSweep(source, kStudy);
  ASSERT_GT(pid, 0);
  int status = 0;
  while (journalRows(source + "/out.csv.journal") == 0 && waitpid(pid, &status, WNOHANG) == 0) {
    usleep(1000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  const std::string left = readFileBytes(source + "/out.csv.journal");

  std::vector<std::string> otherGrid = kStudy;
  otherGrid[3] = "requirements.deadweight=1e5:2e5:251";
  std::string olderVersion = left;
  olderVersion.replace(olderVersion.find("\nversion ") + 9, 5, "0.9.0");
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string journal;
    std::string difference;
  } others[] = {
      {"other method", with(kStudy, "--qp=branching"), left,
       "its qp is 'exact', this study's 'branching'"},
      {"other format", with(kStudy, "--format=jsonl"), left,
       "its format is 'csv', this study's 'jsonl'"},
      {"other shard", with(kStudy, "--shard=1/2"), left, "its shard is '0/1', this study's '1/2'"},
      {"other cases", otherGrid, left,
       "its cases is '--grid requirements.deadweight=1e5:2e5:250 "
       "requirements.service_speed=12:16:400', this study's '--grid "
       "requirements.deadweight=1e5:2e5:251 requirements.service_speed=12:16:400'"},
      {"other version", kStudy, olderVersion, "its version is '0.9.0', this study's '1.1.0'"},
  };
  for (const auto& other : others) {
    SCOPED_TRACE(other.name);
    const std::string dir = makeTemporaryDirectory();
    writeFileBytes(dir + "/out.csv.journal", other.journal);
    const RunOutcome run = runBinary(dir, with(other.args, "--resume"));
    EXPECT_EQ(1, run.status);
    EXPECT_EQ(
        "shipopt: --resume: out.csv.journal belongs to another study: " + other.difference + "\n",
        run.err);
    EXPECT_TRUE(readFileBytes(dir + "/out.csv.journal") == other.journal);
    EXPECT_EQ(std::vector<std::string>{"out.csv.journal"}, filesIn(dir));
  }
}

TEST(SweepResume, WhatCannotBeResumedIsRefusedAndNoJournalRunsAll) {
  const std::string dir = makeTemporaryDirectory();
  const std::vector<std::string> small = {"sweep", "--grid", "requirements.deadweight=1e5:2e5:3"};
  const struct {
    std::vector<std::string> args;
    const char* err;
  } refusals[] = {
      {with(small, "--resume"), "shipopt: --resume goes on with an --output=FILE\n"},
      {with(with(with(small, "--resume"), "--output=o.csv"), "--plot=p.svg"),
       "shipopt: --plot draws a whole study, not a resumed one\n"},
      {with(with(small, "--resume"), "--output=/dev/null"),
       "shipopt: --resume: --output=/dev/null is no regular file, which keeps no journal\n"},
  };
  for (const auto& refusal : refusals) {
    const RunOutcome run = runBinary(dir, refusal.args);
    EXPECT_EQ(1, run.status);
    EXPECT_EQ(refusal.err, run.err);
    EXPECT_EQ("", run.out);
  }
  EXPECT_TRUE(filesIn(dir).empty());
  const RunOutcome fresh = runBinary(dir, with(with(small, "--resume"), "--output=o.csv"));
  EXPECT_EQ(0, fresh.status);
  EXPECT_EQ("shipopt: o.csv: 0 of 3 rows reused from its journal, 3 run\n", fresh.err);
  const RunOutcome plain = runBinary(dir, small);
  EXPECT_EQ(plain.out, readFileBytes(dir + "/o.csv"));
  EXPECT_EQ(std::vector<std::string>{"o.csv"}, filesIn(dir));
}

}  // namespace
}  // namespace shipopt::detail
