#include "study/ordered_writer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace shipopt::detail {
namespace {

TEST(OrderedWriter, HoldsRowsBackUntilEveryEarlierOneIsOut) {
  std::vector<std::string> out;
  std::vector<std::size_t> progress;
  OrderedWriter writer(
      4,
      [&](const std::string& row) {
        out.push_back(row);
        return true;
      },
      [&](std::size_t written) { progress.push_back(written); });
  // Rows arrive 2, 1, 3, 0, 4: nothing is out until row 0, then 0 to 3 at once.
  const std::vector<std::vector<std::string>> afterEach = {
      {}, {}, {}, {"r0", "r1", "r2", "r3"}, {"r0", "r1", "r2", "r3", "r4"}};
  const std::size_t order[] = {2, 1, 3, 0, 4};
  for (std::size_t i = 0; i < 5; ++i) {
    const std::size_t n = order[i];
    ASSERT_TRUE(writer.waitForTurn(n));
    writer.put(n, "r" + std::to_string(n));
    EXPECT_EQ(out, afterEach[i]) << "after row " << n;
  }
  EXPECT_EQ(progress, (std::vector<std::size_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(writer.written(), 5u);
}

TEST(OrderedWriter, AFailedSinkStopsEveryTurn) {
  OrderedWriter writer(8, [](const std::string& row) { return row != "bad"; });
  ASSERT_TRUE(writer.waitForTurn(0));
  writer.put(0, "good");
  writer.put(1, "bad");
  EXPECT_TRUE(writer.outputFailed());
  EXPECT_EQ(writer.written(), 1u);
  EXPECT_FALSE(writer.waitForTurn(2));
}

// Rows handed in at once by many threads, as fast as they can take them: the sink must see
// every row, in order, never two calls at once, however the threads meet.
struct Crowd {
  std::size_t rows = 0;
  std::size_t window = 0;
  int threads = 0;
};

void PrintTo(const Crowd& crowd, std::ostream* out) {
  *out << crowd.rows << " rows, window " << crowd.window << ", " << crowd.threads << " threads";
}

class OrderedWriterCrowd : public ::testing::TestWithParam<Crowd> {};

TEST_P(OrderedWriterCrowd, EveryRowComesOutOnceAndInOrder) {
  const Crowd crowd = GetParam();
  std::vector<std::size_t> out;
  std::atomic<int> inSink{0};
  std::atomic<bool> overlapped{false};
  OrderedWriter writer(crowd.window, [&](const std::string& row) {
    if (inSink.fetch_add(1) != 0) overlapped = true;
    out.push_back(std::stoul(row));
    inSink.fetch_sub(1);
    return true;
  });
  std::atomic<std::size_t> next{0};
  std::mutex mutex;
  std::condition_variable finished;
  int running = crowd.threads;
  std::vector<std::thread> threads;
  for (int t = 0; t < crowd.threads; ++t) {
    threads.emplace_back([&] {
      for (std::size_t n = next++; n < crowd.rows && writer.waitForTurn(n); n = next++) {
        writer.put(n, std::to_string(n));
      }
      std::lock_guard<std::mutex> lock(mutex);
      --running;
      finished.notify_all();
    });
  }
  {
    // A guard against a writer that leaves a thread waiting for ever, not a timing: stopping
    // wakes it, and the rows then come up short.
    std::unique_lock<std::mutex> lock(mutex);
    if (!finished.wait_for(lock, std::chrono::seconds(30), [&] { return running == 0; })) {
      writer.stop();
    }
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_FALSE(overlapped);
  EXPECT_EQ(writer.written(), crowd.rows);
  ASSERT_EQ(out.size(), crowd.rows);
  for (std::size_t n = 0; n < crowd.rows; ++n) ASSERT_EQ(out[n], n) << "at " << n;
}

// A window of all the rows never makes a thread wait, so only the hand-over of the writing
// is at stake; a window of a few rows keeps most threads waiting for their turn.
INSTANTIATE_TEST_SUITE_P(Windows, OrderedWriterCrowd,
                         ::testing::Values(Crowd{20000, 20000, 8}, Crowd{20000, 3, 8},
                                           Crowd{20000, 1, 4}));

}  // namespace
}  // namespace shipopt::detail
