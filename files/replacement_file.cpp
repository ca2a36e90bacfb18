#include "files/replacement_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>

namespace shipopt::detail {

namespace {

constexpr int kNameAttempts = 16;  // partial names taken by other processes before giving up

}  // namespace

ReplacementFile::~ReplacementFile() { discard(); }

bool ReplacementFile::open() {
  struct stat status;
  if (::stat(path_.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
    errno = 0;
    stream_.open(path_, std::ios::out | std::ios::binary);
    if (!stream_) {
      error_ = errno != 0 ? errno : EIO;
      return false;
    }
    inPlace_ = true;
    return true;
  }
  target_ = path_;
  struct stat link;
  if (::lstat(path_.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path_.c_str(), nullptr),
                                                               &std::free);
    if (resolved) target_ = resolved.get();
  }
  std::random_device random;
  for (int attempt = 0; attempt < kNameAttempts && partial_.empty(); ++attempt) {
    char suffix[40];
    std::snprintf(suffix, sizeof suffix, ".partial-%ld-%08x", static_cast<long>(::getpid()),
                  static_cast<unsigned>(random()));
    const std::string name = target_ + suffix;
    // Held for removal first, so that a signal finds it however soon after it exists; a name
    // that is not ours after all is released before anything else can be done.
    onSignal_.holdFile(name);
    // Created here, exclusively and with the mode a new file gets, then written by the stream.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      partial_ = name;
      continue;
    }
    const int error = errno;
    onSignal_.release();
    if (error != EEXIST) {
      error_ = error;
      return false;
    }
  }
  if (partial_.empty()) {
    error_ = EEXIST;
    return false;
  }
  errno = 0;
  stream_.open(partial_, std::ios::out | std::ios::binary | std::ios::trunc);
  if (!stream_) {
    error_ = errno != 0 ? errno : EIO;
    discard();
    return false;
  }
  return true;
}

void ReplacementFile::noteFailure() {
  if (error_ == 0 && !stream_.good()) error_ = errno != 0 ? errno : EIO;
}

bool ReplacementFile::commit() {
  if (!inPlace_ && partial_.empty()) return false;
  errno = 0;
  stream_.flush();
  noteFailure();
  errno = 0;
  stream_.close();
  if (stream_.fail()) noteFailure();
  if (inPlace_) {
    inPlace_ = false;
    return error_ == 0;
  }
  if (error_ == 0 && std::rename(partial_.c_str(), target_.c_str()) != 0) error_ = errno;
  if (error_ != 0) {
    discard();
    return false;
  }
  partial_.clear();
  onSignal_.release();
  return true;
}

void ReplacementFile::discard() {
  if (inPlace_) {
    stream_.close();
    inPlace_ = false;
    return;
  }
  if (partial_.empty()) return;
  if (stream_.is_open()) stream_.close();
  std::remove(partial_.c_str());
  partial_.clear();
  onSignal_.release();
}

}  // namespace shipopt::detail
