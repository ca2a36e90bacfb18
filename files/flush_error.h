#ifndef SHIPOPT_FILES_FLUSH_ERROR_H_
#define SHIPOPT_FILES_FLUSH_ERROR_H_

#include <ostream>

namespace shipopt::detail {

// Flushes `out`; the errno of its failure, the earlier one `known` if given, or 0 when it
// holds everything written to it. A failed stream's flush sets no errno: EIO then stands in.
int flushError(std::ostream& out, int known);

}  // namespace shipopt::detail

#endif  // SHIPOPT_FILES_FLUSH_ERROR_H_
