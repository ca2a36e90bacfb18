/*
 * Turns a "K/N" text into a shard and counts the rows a shard holds.
 */
#include "study/shard.h"

#include <charconv>

namespace shipopt::detail {

namespace {

bool readWhole(std::string_view text, std::size_t& value) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

// The test keeps the unsigned subtraction from wrapping. Index 1 of count 4 over 10 rows gives (10
// - 1 - 1) / 4 + 1 = 3: rows 1, 5 and 9.
std::size_t Shard::size(std::size_t rows) const {
  return rows > index ? (rows - index - 1) / count + 1 : 0;
}

ShardParse parseShard(std::string_view text) {
  ShardParse parse;
  const std::size_t slash = text.find('/');
  std::size_t index = 0;
  std::size_t count = 0;
  if (slash == std::string_view::npos || !readWhole(text.substr(0, slash), index) ||
      !readWhole(text.substr(slash + 1), count)) {
    // A number too large for size_t ends here too.
    parse.fault = ShardFault::kNotWholeNumbers;
  } else if (count == 0 || index >= count) {
    parse.fault = ShardFault::kIndexOutOfRange;
  } else {
    parse.shard = {index, count};
  }
  return parse;
}

}  // namespace shipopt::detail
