#ifndef SHIPOPT_STUDY_SHARD_H_
#define SHIPOPT_STUDY_SHARD_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace shipopt::detail {

// The part of a study one process runs: the rows r with r mod count = index. Shards 0/N …
// (N−1)/N together run every row once; the whole study is 0/1.
struct Shard {
  std::size_t index = 0;
  std::size_t count = 1;

  bool holds(std::size_t row) const { return row % count == index; }
  // Rows of a study of `rows` rows that the shard holds.
  std::size_t size(std::size_t rows) const;
  // Its n-th row (n from 0).
  std::size_t row(std::size_t n) const { return index + n * count; }
};

struct ShardParse {
  bool ok = true;
  std::string message;
  Shard shard;
};

// "K/N", 0 ≤ K < N.
ShardParse parseShard(std::string_view text);

}  // namespace shipopt::detail

#endif  // SHIPOPT_STUDY_SHARD_H_
