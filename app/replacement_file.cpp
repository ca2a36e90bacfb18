/*
 * Output is collected in a partial file in the target's own directory, so the last step is a
 * rename within one directory. open() claims a partial name, the caller writes to the stream, and
 * commit() flushes, closes and renames. A non-empty partial_ marks a file that discard() still has
 * to remove, and any failure kept in error_ turns commit() into a discard.
 */
#include "app/replacement_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

namespace shipopt {

namespace {

constexpr int kNameAttempts = 16;  // partial names taken by other processes before giving up

}  // namespace

ReplacementFile::~ReplacementFile() { discard(); }

bool ReplacementFile::open() {
  std::random_device random;
  for (int attempt = 0; attempt < kNameAttempts && partial_.empty(); ++attempt) {
    char suffix[40];
    std::snprintf(suffix, sizeof suffix, ".partial-%ld-%08x", static_cast<long>(::getpid()),
                  static_cast<unsigned>(random()));
    const std::string name = path_ + suffix;
    // Created here, exclusively and with the mode a new file gets, then written by the stream.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      partial_ = name;
    } else if (errno != EEXIST) {
      // Only a name already taken is worth another draw; a missing directory or a denied
      // permission would fail the same way again.
      error_ = errno;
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
  if (partial_.empty()) return false;
  // A stream failure need not set errno, so it is cleared first; otherwise an old value would be
  // reported as the cause instead of noteFailure()'s EIO.
  errno = 0;
  stream_.flush();
  noteFailure();
  errno = 0;
  stream_.close();
  if (stream_.fail()) noteFailure();
  if (error_ == 0 && std::rename(partial_.c_str(), path_.c_str()) != 0) error_ = errno;
  if (error_ != 0) {
    discard();
    return false;
  }
  // With the name cleared, the destructor leaves the renamed file alone.
  partial_.clear();
  return true;
}

void ReplacementFile::discard() {
  if (partial_.empty()) return;
  if (stream_.is_open()) stream_.close();
  std::remove(partial_.c_str());
  partial_.clear();
}

}  // namespace shipopt
