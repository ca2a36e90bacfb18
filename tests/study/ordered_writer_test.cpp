#include "study/ordered_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shipopt {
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

}  // namespace
}  // namespace shipopt
