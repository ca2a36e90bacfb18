#include "files/replacement_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>

namespace shipopt::detail {

namespace {

constexpr int kNameAttempts = 16;  // partial names taken by other processes before giving up
constexpr char kPartialMark[] = ".partial-";
constexpr std::size_t kPartialSuffixDigits = 8;  // the hexadecimal digits after the pid

// Takes the whole file: fcntl locks of the open file description, which a second descriptor
// of the same file in this process leaves alone, and which NFS passes to the server.
bool lockWhole(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// The pid of a name "PID-XXXXXXXX", or 0 for a name of another form.
pid_t partialPid(const std::string& rest) {
  const std::size_t dash = rest.find('-');
  if (dash == 0 || dash == std::string::npos || dash > 9 ||
      rest.size() - dash - 1 != kPartialSuffixDigits) {
    return 0;
  }
  long pid = 0;
  for (std::size_t k = 0; k < dash; ++k) {
    if (!std::isdigit(static_cast<unsigned char>(rest[k]))) return 0;
    pid = pid * 10 + (rest[k] - '0');
  }
  for (std::size_t k = dash + 1; k < rest.size(); ++k) {
    if (!std::isxdigit(static_cast<unsigned char>(rest[k]))) return 0;
  }
  return static_cast<pid_t>(pid);
}

}  // namespace

// A leftover is one of this user's regular files, named after the target, whose pid names no
// process of this host and which nobody holds locked: its writer has ended. A writer on
// another host, or one that has not yet taken its lock, is alive as far as either test can
// tell, and its file is kept.
void ReplacementFile::removeLeftovers() {
  const std::string::size_type slash = target_.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : target_.substr(0, slash + 1);
  const std::string prefix =
      (slash == std::string::npos ? target_ : target_.substr(slash + 1)) + kPartialMark;
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), &::closedir);
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    const pid_t pid = partialPid(name.substr(prefix.size()));
    if (pid <= 0 || pid == ::getpid()) continue;
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
    const std::string path = slash == std::string::npos ? name : folder + name;
    const Descriptor file(::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info;
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_uid != ::geteuid() || !lockWhole(file.get())) {
      continue;
    }
    if (::unlink(path.c_str()) == 0) removed_.push_back(path);
  }
}

ReplacementFile::~ReplacementFile() { discard(); }

std::vector<std::string> ReplacementFile::leftoverNotes() const {
  std::vector<std::string> notes;
  for (const std::string& path : removed_) {
    notes.push_back("removed " + path + ", left by a run that ended before it had written it");
  }
  return notes;
}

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
  removeLeftovers();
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
      // Held until the file is renamed or removed. A file system without locks leaves it
      // unlocked, and there no later run takes it for a leftover either.
      lock_.reset(fd);
      lockWhole(fd);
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
  lock_.reset();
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
  lock_.reset();
  onSignal_.release();
}

}  // namespace shipopt::detail
