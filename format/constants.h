#ifndef SHIPOPT_FORMAT_CONSTANTS_H_
#define SHIPOPT_FORMAT_CONSTANTS_H_

#include <cstddef>

namespace shipopt::detail {

// An item echoed in a message (a key, a cell, a value, an argument) is cut to this many bytes:
// enough to recognise any name or number a person writes, while a flooded value of megabytes
// still gives a message of a line or two.
constexpr std::size_t kEchoedItemBytes = 200;

// Names longer than this are not compared for a "did you mean": every known name is far
// shorter, and the edit distance of a longer word costs time and memory in its length.
constexpr std::size_t kMaxSuggestedWordBytes = 128;

}  // namespace shipopt::detail

#endif  // SHIPOPT_FORMAT_CONSTANTS_H_
