/*
 * Closes the descriptor held, if any, before taking over another.
 */
#include "files/descriptor.h"

#include <unistd.h>

namespace shipopt::detail {

void Descriptor::reset(int fd) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

}  // namespace shipopt::detail
