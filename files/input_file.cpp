#include "files/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>

#include "files/descriptor.h"

namespace shipopt::detail {

namespace {

constexpr std::size_t kReadChunk = 64 * 1024;

InputFileRead refused(const char* what, const std::string& path, const std::string& why) {
  InputFileRead read;
  read.ok = false;
  read.message = std::string(what) + " " + path + ": " + why;
  return read;
}

// "16 MB" for a whole number of megabytes, else the bytes.
std::string sizeText(std::size_t bytes) {
  constexpr std::size_t kMegabyte = std::size_t{1} << 20;
  if (bytes >= kMegabyte && bytes % kMegabyte == 0) {
    return std::to_string(bytes / kMegabyte) + " MB";
  }
  return std::to_string(bytes) + " bytes";
}

// The file `path` open for reading, a regular file, or an invalid descriptor with `why` set.
// `name` is what the messages call it.
Descriptor openRegular(const std::string& path, const std::string& name, struct stat& info,
                       InputFileRead& why) {
  // open() would read the name only up to the zero byte: another file than the one named.
  // The message shows each zero byte as \x00: as a C string it would end at the first.
  if (path.find('\0') != std::string::npos) {
    std::string shown;
    for (const char c : name) shown += c == '\0' ? std::string("\\x00") : std::string(1, c);
    why = refused("cannot open", shown, "a file name cannot hold a zero byte");
    return Descriptor();
  }
  // Without O_NONBLOCK the open of a named pipe waits for a writer, perhaps for ever.
  Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.get() < 0) {
    why = refused("cannot open", name, std::strerror(errno));
  } else if (fstat(file.get(), &info) != 0) {
    why = refused("cannot read", name, std::strerror(errno));
  } else if (S_ISDIR(info.st_mode)) {
    why = refused("cannot read", name, std::strerror(EISDIR));
  } else if (!S_ISREG(info.st_mode)) {
    why = refused("cannot read", name, "not a regular file");
  } else {
    return file;
  }
  return Descriptor();
}

InputFileRead readFile(const std::string& path, const std::string& name, std::size_t limit,
                       std::string_view what) {
  InputFileRead read;
  struct stat info;
  const Descriptor file = openRegular(path, name, info, read);
  if (!file.open()) return read;
  const auto tooLarge = [&] {
    return refused("cannot read", name,
                   "larger than " + sizeText(limit) + ", the limit for " + std::string(what));
  };
  if (info.st_size > 0 && static_cast<std::uintmax_t>(info.st_size) > limit) return tooLarge();
  char chunk[kReadChunk];
  for (;;) {
    const ssize_t got = ::read(file.get(), chunk, sizeof chunk);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      return refused("cannot read", name, std::strerror(errno));
    }
    // The file grew past its size while read, or never said its size.
    if (static_cast<std::size_t>(got) > limit - read.text.size()) return tooLarge();
    read.text.append(chunk, static_cast<std::size_t>(got));
  }
  return read;
}

}  // namespace

InputFile::~InputFile() { close(fd_); }

std::unique_ptr<InputFile> InputFile::open(const std::string& path, std::string& message) {
  InputFileRead why;
  struct stat info;
  Descriptor file = openRegular(path, path, info, why);
  if (!file.open()) {
    message = why.message;
    return nullptr;
  }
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
  return readFile(path, path, std::numeric_limits<std::size_t>::max(), "");
}

InputFileRead readBoundedFile(const std::string& path, const std::string& name,
                              std::size_t limit, std::string_view what) {
  return readFile(path, name, limit, what);
}

}  // namespace shipopt::detail
