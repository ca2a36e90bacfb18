/*
 * Turns a stream's flush into an errno value.
 */
#include "files/flush_error.h"

#include <cerrno>

namespace shipopt::detail {

int flushError(std::ostream& out, int known) {
  // Drops any value left by earlier calls.
  errno = 0;
  out.flush();
  if (out.good()) return 0;
  if (known != 0) return known;
  return errno != 0 ? errno : EIO;
}

}  // namespace shipopt::detail
