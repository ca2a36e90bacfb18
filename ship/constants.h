#ifndef SHIPOPT_SHIP_CONSTANTS_H_
#define SHIPOPT_SHIP_CONSTANTS_H_

#include <cstddef>

namespace shipopt::detail {

// A ship data file is read whole: the template is 3 kB, and a file of any sound use a few
// times that, while a sparse file or a file of /proc could fill the memory.
constexpr std::size_t kMaxShipDataFileBytes = std::size_t{16} << 20;

}  // namespace shipopt::detail

#endif  // SHIPOPT_SHIP_CONSTANTS_H_
