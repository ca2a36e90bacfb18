/*
 * Reads a whole regular file into memory through a POSIX descriptor. The file is opened first and
 * then examined with fstat, so the checks and the reads concern the same file even if the path is
 * replaced meanwhile. Failures are worded by refused, and the Descriptor closes the file on every
 * return.
 */
#include "files/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace shipopt::detail {

namespace {

constexpr std::size_t kReadChunk = 64 * 1024;

// Closes the descriptor it holds when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  // A copy would close the same descriptor twice.
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    // A failed open leaves -1 here, with nothing to close.
    if (fd_ >= 0) close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

InputFileRead refused(const char* what, const std::string& path, const std::string& why) {
  InputFileRead read;
  read.ok = false;
  read.message = std::string(what) + " " + path + ": " + why;
  return read;
}

}  // namespace

InputFileRead readRegularFile(const std::string& path) {
  // Without O_NONBLOCK the open of a named pipe waits for a writer, perhaps for ever.
  const Descriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.get() < 0) return refused("cannot open", path, std::strerror(errno));
  struct stat info;
  if (fstat(file.get(), &info) != 0) return refused("cannot read", path, std::strerror(errno));
  if (S_ISDIR(info.st_mode)) return refused("cannot read", path, std::strerror(EISDIR));
  if (!S_ISREG(info.st_mode)) return refused("cannot read", path, "not a regular file");
  InputFileRead read;
  char chunk[kReadChunk];
  for (;;) {
    const ssize_t got = ::read(file.get(), chunk, sizeof chunk);
    if (got == 0) break;
    if (got < 0) {
      // A signal interrupted the call before it read anything, so trying again loses no bytes.
      if (errno == EINTR) continue;
      return refused("cannot read", path, std::strerror(errno));
    }
    read.text.append(chunk, static_cast<std::size_t>(got));
  }
  return read;
}

}  // namespace shipopt::detail
