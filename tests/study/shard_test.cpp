/*
 * Checks how the rows of a study are divided among separate runs. parseShard reads INDEX/COUNT,
 * with the index counted from 0, and a Shard then tells how many rows it has, which row its n-th
 * one is and whether it holds a given row. Those three answers must agree with each other for the
 * shards to cover each row exactly once.
 */
#include "study/shard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shipopt::detail {
namespace {

TEST(Shard, ReadsKOverN) {
  const struct {
    std::string text;
    ShardFault fault;
    std::size_t index;
    std::size_t count;
  } cases[] = {
      {"0/1", ShardFault::kNone, 0, 1},
      {"3/4", ShardFault::kNone, 3, 4},
      {"0/1000", ShardFault::kNone, 0, 1000},
      {"4/4", ShardFault::kIndexOutOfRange, 0, 0},
      {"0/0", ShardFault::kIndexOutOfRange, 0, 0},
      {"-1/4", ShardFault::kNotWholeNumbers, 0, 0},
      {"1", ShardFault::kNotWholeNumbers, 0, 0},
      {"1/", ShardFault::kNotWholeNumbers, 0, 0},
      {"/4", ShardFault::kNotWholeNumbers, 0, 0},
      {"1/4/5", ShardFault::kNotWholeNumbers, 0, 0},
      {" 1/4", ShardFault::kNotWholeNumbers, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const ShardParse parse = parseShard(c.text);
    EXPECT_EQ(parse.fault, c.fault);
    EXPECT_EQ(parse.ok(), c.fault == ShardFault::kNone);
    // A refused text is judged by its fault alone; the zeros in those cases are not compared.
    if (parse.ok()) {
      EXPECT_EQ(parse.shard.index, c.index);
      EXPECT_EQ(parse.shard.count, c.count);
    }
  }
}

// Walks each shard by its own numbering and checks against membership by remainder.
TEST(Shard, ShardsTogetherRunEveryRowOnce) {
  for (const std::size_t rows : {0u, 1u, 5u, 12u, 13u}) {
    for (const std::size_t count : {1u, 2u, 3u, 5u, 7u, 20u}) {
      SCOPED_TRACE(std::to_string(rows) + " rows in " + std::to_string(count) + " shards");
      std::vector<int> runs(rows, 0);
      for (std::size_t index = 0; index < count; ++index) {
        const Shard shard{index, count};
        std::size_t previous = 0;
        for (std::size_t n = 0; n < shard.size(rows); ++n) {
          const std::size_t row = shard.row(n);
          ASSERT_LT(row, rows);
          EXPECT_TRUE(shard.holds(row));
          // The first row of a shard has no earlier one to compare with.
          if (n > 0) {
            EXPECT_GT(row, previous);
          }
          previous = row;
          ++runs[row];
        }
        std::size_t held = 0;
        // Of 13 rows in 5 shards, shard 2 holds 2, 7 and 12 and shard 3 only 3 and 8. With more
        // shards than rows, the later ones hold none.
        for (std::size_t row = 0; row < rows; ++row) held += row % count == index;
        EXPECT_EQ(shard.size(rows), held);
      }
      for (std::size_t row = 0; row < rows; ++row) EXPECT_EQ(runs[row], 1) << "row " << row;
    }
  }
}

}  // namespace
}  // namespace shipopt::detail
