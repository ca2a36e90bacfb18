/*
 * Runs small studies through runStudy with fake cases, to check what the runner promises about
 * order, windows, failures and progress. countingStudy supplies rows, a run function stands for
 * the real work on several threads, formatRow turns the result into a line, and a sink collects or
 * counts the lines. The concurrency tests force their situation with slow rows or a held-back row
 * 0, and use atomics or a mutex for what the threads share. The last test checks the thread and
 * window arithmetic without running a study.
 */
#include "study/study_runner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "study/csv_writer.h"

namespace shipopt::detail {
namespace {

// A grid whose row r has gamma = r, so a fake result can be told apart by row.
Study countingStudy(int rows) {
  // The ends 0 and rows - 1 with a count of rows make the step exactly 1.
  std::vector<GridAxis> axes(1);
  caseColumnFor("gamma", isShipDataKey, axes[0].column);
  axes[0].first = 0;
  axes[0].last = rows - 1;
  axes[0].count = rows;
  StudyBuild build = studyFromGrid(axes);
  EXPECT_TRUE(build.ok) << build.message;
  // A member of a local is not moved implicitly on return, so the move has to be written out.
  return std::move(build.study);
}

struct FakeResult {
  std::size_t row = 0;
  double square = 0.0;
};

// Sleeps up to a millisecond, drawn from the row, so that rows finish out of order.
FakeResult slowSquare(const Case& c) {
  // Seeding with the row gives a row the same delay, 0 to 999 microseconds, in each run and on
  // whichever thread takes it.
  std::mt19937_64 draw(c.row);
  std::this_thread::sleep_for(std::chrono::microseconds(draw() % 1000));
  return {c.row, *c.gamma * *c.gamma};
}

// Writes the row number from the case and again from the result, so a result paired with another
// case shows in the text. Row 4 gives 4,4,4,16.
std::string formatRow(const Case& c, const FakeResult& result) {
  return csvLine({std::to_string(c.row), std::to_string(result.row), c.inputs[0],
                  std::to_string(static_cast<long>(result.square))});
}

std::string runToText(const Study& study, StudyRunOptions options,
                      StudyRunSummary* summary = nullptr) {
  std::string text;
  // The sink appends to text without a lock, so this relies on the runner not calling it from two
  // threads at once. The text is read only after runStudy has returned.
  const StudyRunSummary done =
      runStudy(study, options, slowSquare, formatRow, [&](const std::string& row) {
        text += row;
        return true;
      });
  if (summary) *summary = done;
  return text;
}

TEST(StudyRunner, RowsComeOutInOrderForAnyThreadCount) {
  const int rows = 200;
  const Study study = countingStudy(rows);
  std::string expected;
  for (long r = 0; r < rows; ++r) {
    const std::string n = std::to_string(r);
    expected += n + "," + n + "," + n + "," + std::to_string(r * r) + "\n";
  }
  for (const int threads : {1, 8}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    StudyRunOptions options;
    options.threads = threads;
    StudyRunSummary summary;
    EXPECT_EQ(runToText(study, options, &summary), expected);
    EXPECT_EQ(summary.cases, static_cast<std::size_t>(rows));
    EXPECT_EQ(summary.written, static_cast<std::size_t>(rows));
    EXPECT_FALSE(summary.outputFailed);
  }
}

TEST(StudyRunner, AShardWritesItsRowsWithTheirStudyRowNumbers) {
  const Study study = countingStudy(10);
  StudyRunOptions options;
  options.threads = 3;
  options.shard = {1, 3};
  // Shard 1 of 3 holds the rows 1, 4 and 7 of 10. The lines carry those numbers, not the shard's
  // own 0, 1, 2, so the outputs of several shards can be merged.
  EXPECT_EQ(runToText(study, options), "1,1,1,1\n4,4,4,16\n7,7,7,49\n");
}

// Row 0 holds back until the whole window has started, so later rows pile up behind it;
// none may start beyond the window.
TEST(StudyRunner, NoMoreRowsWaitThanTheWindow) {
  const std::size_t window = 4;
  const Study study = countingStudy(40);
  std::mutex mutex;
  std::condition_variable changed;
  std::size_t started = 0;
  std::atomic<std::size_t> written{0};
  std::atomic<bool> overran{false};
  std::atomic<bool> windowFilled{false};
  const auto run = [&](const Case& c) {
    // With nothing written, rows 0 to 3 may start and row 4 may not. The sink raises written
    // before it returns, that is before the runner can know the row was accepted, so the count
    // read here does not lag behind the runner's.
    if (c.row >= written.load() + window) overran = true;
    std::unique_lock<std::mutex> lock(mutex);
    ++started;
    changed.notify_all();
    if (c.row == 0) {
      // A guard against a runner that never starts the rest, not a timing.
      windowFilled =
          changed.wait_for(lock, std::chrono::seconds(30), [&] { return started >= window; });
    }
    return FakeResult{c.row, 0.0};
  };
  StudyRunOptions options;
  // More threads than the window, so that the window and not the number of threads is what limits
  // the rows in flight.
  options.threads = 8;
  options.window = window;
  const StudyRunSummary summary = runStudy(study, options, run, formatRow, [&](const std::string&) {
    ++written;
    return true;
  });
  EXPECT_TRUE(windowFilled);
  EXPECT_FALSE(overran);
  EXPECT_EQ(summary.written, 40u);
}

TEST(StudyRunner, AFailedOutputStopsTheRun) {
  const std::size_t window = 4;
  const Study study = countingStudy(100);
  std::atomic<std::size_t> highestStarted{0};
  const auto run = [&](const Case& c) {
    std::size_t seen = highestStarted.load();
    // Keeps the maximum without a lock. A failed exchange reloads seen, so the loop ends once this
    // row is stored or a row at least as high is already there.
    while (c.row > seen && !highestStarted.compare_exchange_weak(seen, c.row)) {
    }
    return FakeResult{c.row, 0.0};
  };
  std::size_t accepted = 0;
  StudyRunOptions options;
  options.threads = 4;
  options.window = window;
  const StudyRunSummary summary =
      runStudy(study, options, run, formatRow, [&](const std::string&) { return accepted++ < 5; });
  EXPECT_TRUE(summary.outputFailed);
  EXPECT_EQ(summary.written, 5u);
  // With five rows written, the window lets rows up to 5 + 4 - 1 = 8 start. A higher row would
  // mean that the refused one had moved the window on.
  EXPECT_LT(highestStarted.load(), 5 + window);
}

TEST(StudyRunner, AnExceptionFromACaseReachesTheCaller) {
  const Study study = countingStudy(50);
  StudyRunOptions options;
  options.threads = 4;
  const auto run = [](const Case& c) {
    // An exception that leaves a std::thread's function ends the whole process, so the runner has
    // to catch it on the worker and throw it again in the calling thread.
    if (c.row == 17) throw std::runtime_error("case 17 failed");
    return FakeResult{c.row, 0.0};
  };
  EXPECT_THROW(runStudy(study, options, run, formatRow, [](const std::string&) { return true; }),
               std::runtime_error);
}

TEST(StudyRunner, ProgressCountsEachWrittenRowOfTheTotal) {
  const Study study = countingStudy(30);
  std::vector<std::size_t> seen;
  StudyRunOptions options;
  options.threads = 4;
  options.shard = {0, 2};
  options.progress = [&](std::size_t done, std::size_t total) {
    // The total is the shard's share, the 15 even rows of 30, not the size of the study.
    EXPECT_EQ(total, 15u);
    seen.push_back(done);
  };
  runToText(study, options);
  ASSERT_EQ(seen.size(), 15u);
  // The counts must be 1 to 15 with no gap, repeat or swap. The vector has no lock, so the calls
  // must not overlap either.
  for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], i + 1);
}

TEST(StudyRunner, AnEmptyShardRunsNothing) {
  const Study study = countingStudy(2);
  StudyRunOptions options;
  options.threads = 8;
  // Shard 5 of 7 would begin at row 5, past the end of a study of two rows.
  options.shard = {5, 7};
  StudyRunSummary summary;
  EXPECT_EQ(runToText(study, options, &summary), "");
  EXPECT_EQ(summary.cases, 0u);
}

TEST(StudyRunner, ThreadsAndWindowStayWithinTheMachinesMeans) {
  // --jobs=100000 on 100000 cases once made 100000 threads and a window of 25.6 million rows.
  struct ThreadCase {
    const char* name;
    int requested;
    std::size_t cases;
    unsigned cores;
    std::size_t threads;
  };
  // The limit is the smallest of the request, the number of cases and four threads a core, but at
  // least 1. With 16 cores that is 64; an unknown core count of 0 is taken as one core, giving 4.
  const ThreadCase threadCases[] = {
      {"as asked", 8, 100, 16, 8},
      {"four a core at most", 100000, 100000, 16, 64},
      {"no more than the cases", 100000, 10, 16, 10},
      {"no cases still one thread", 4, 0, 16, 1},
      {"none asked", 0, 10, 16, 1},
      {"cores unknown", 100, 1000, 0, 4},
  };
  for (const ThreadCase& c : threadCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.threads, studyThreads(c.requested, c.cases, c.cores));
  }
  struct WindowCase {
    const char* name;
    std::size_t asked;
    std::size_t threads;
    std::size_t window;
  };
  // An asked window of 0 means none was given, and the size then follows from the threads. A given
  // one is kept even when it is smaller than the number of threads, as 4 is for 100; kMaxWindow
  // bounds both.
  const WindowCase windowCases[] = {
      {"a thread's share", 0, 1, kWindowPerThread},
      {"every thread's share", 0, 8, 8 * kWindowPerThread},
      {"many threads' share, bounded", 0, 100000, kMaxWindow},
      {"as asked", 4, 100, 4},
      {"asked beyond the bound", std::size_t{1} << 40, 1, kMaxWindow},
  };
  for (const WindowCase& c : windowCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.window, studyWindow(c.asked, c.threads));
  }
}

}  // namespace
}  // namespace shipopt::detail
