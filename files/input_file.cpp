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
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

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

InputFile::~InputFile() { close(fd_); }

std::unique_ptr<InputFile> InputFile::open(const std::string& path, std::string& message) {
  // Without O_NONBLOCK the open of a named pipe waits for a writer, perhaps for ever.
  Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  const auto refuse = [&](const InputFileRead& why) {
    message = why.message;
    return nullptr;
  };
  if (file.get() < 0) return refuse(refused("cannot open", path, std::strerror(errno)));
  struct stat info;
  if (fstat(file.get(), &info) != 0) {
    return refuse(refused("cannot read", path, std::strerror(errno)));
  }
  if (S_ISDIR(info.st_mode)) return refuse(refused("cannot read", path, std::strerror(EISDIR)));
  if (!S_ISREG(info.st_mode)) return refuse(refused("cannot read", path, "not a regular file"));
  return std::unique_ptr<InputFile>(new InputFile(path, file.release()));
}

std::ptrdiff_t InputFile::readAt(std::uint64_t offset, char* bytes, std::size_t size,
                                 std::string& message) const {
  for (;;) {
    const ssize_t got = ::pread(fd_, bytes, size, static_cast<off_t>(offset));
    if (got >= 0) return got;
    if (errno == EINTR) continue;
    message = refused("cannot read", path_, std::strerror(errno)).message;
    return -1;
  }
}

InputFileRead readRegularFile(const std::string& path) {
  InputFileRead read;
  const std::unique_ptr<InputFile> file = InputFile::open(path, read.message);
  read.ok = file != nullptr;
  char chunk[kReadChunk];
  for (std::uint64_t offset = 0; read.ok;) {
    const std::ptrdiff_t got = file->readAt(offset, chunk, sizeof chunk, read.message);
    if (got <= 0) {
      read.ok = got == 0;
      break;
    }
    read.text.append(chunk, static_cast<std::size_t>(got));
    offset += static_cast<std::uint64_t>(got);
  }
  if (!read.ok) read.text.clear();
  return read;
}

}  // namespace shipopt::detail
