#ifndef SHIPOPT_STUDY_SHARD_H_
#define SHIPOPT_STUDY_SHARD_H_

#include <cstddef>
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

// Why a text names no shard; its client words it in its own terms.
enum class ShardFault {
  kNone,
  kNotWholeNumbers,  // not two whole numbers K/N
  kIndexOutOfRange,  // N is 0, or K is not below N
};

struct ShardParse {
  ShardFault fault = ShardFault::kNone;
  Shard shard;  // when there is no fault

  bool ok() const { return fault == ShardFault::kNone; }
};

// "K/N", 0 ≤ K < N.
ShardParse parseShard(std::string_view text);

}  // namespace shipopt::detail

#endif  // SHIPOPT_STUDY_SHARD_H_
