#include "files/row_journal.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "files/checksum.h"

namespace shipopt::detail {

namespace {

constexpr char kFirstLine[] = "shipopt row journal 1\n";
// A batch goes out at the latest this long after the last: a flush to the disk costs some
// milliseconds, twice a second a few per cent of one thread, and an interrupted study loses
// at most the last half second of rows.
constexpr double kBatchSeconds = 0.5;
// The clock is read once per this many rows, not for every row.
constexpr std::size_t kRowsPerClockLook = 64;
// Longer than any batch line ("batch ROWS BYTES CHECKSUM" with 20-digit numbers).
constexpr std::size_t kBatchLineMost = 80;

// A value on one line: backslashes and line breaks written as \\ and \n.
std::string oneLine(const std::string& text) {
  std::string line;
  for (char c : text) {
    if (c == '\\') {
      line += "\\\\";
    } else if (c == '\n') {
      line += "\\n";
    } else {
      line += c;
    }
  }
  return line;
}

std::string identityText(const std::vector<JournalEntry>& identity) {
  std::string text = kFirstLine;
  for (const JournalEntry& entry : identity) text += entry.key + " " + oneLine(entry.value) + "\n";
  return text + "\n";
}

// Reads all of [offset, offset + size) or fails.
bool readAll(int fd, std::uint64_t offset, std::string& bytes, std::size_t size) {
  bytes.resize(size);
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = ::pread(fd, &bytes[got], size - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = 0;
      bytes.resize(got);
      return false;
    }
    got += static_cast<std::size_t>(n);
  }
  return true;
}

// What a journal's identity line says, and what the study's says, in words.
std::string difference(const std::vector<JournalEntry>& was, const std::vector<JournalEntry>& is) {
  for (std::size_t i = 0; i < is.size() || i < was.size(); ++i) {
    const JournalEntry none;
    const JournalEntry& old = i < was.size() ? was[i] : none;
    const JournalEntry& now = i < is.size() ? is[i] : none;
    if (old.key != now.key) {
      return "it records " + (old.key.empty() ? "nothing" : "'" + old.key + "'") +
             " where this study has " + (now.key.empty() ? "nothing" : "'" + now.key + "'");
    }
    if (old.value != now.value) {
      return "its " + now.key + " is '" + old.value + "', this study's '" + now.value + "'";
    }
  }
  return {};
}

}  // namespace

RowJournal::~RowJournal() {
  stopWriting(false);
  if (fd_ >= 0) ::close(fd_);
}

bool RowJournal::fail(const char* what, int error) {
  message_ = std::string(what) + " " + path_ + ": " + std::strerror(error != 0 ? error : EIO);
  return false;
}

bool RowJournal::openForWriting(int flags) {
  fd_ = ::open(path_.c_str(), O_RDWR | O_CLOEXEC | flags, 0666);
  return fd_ >= 0 || fail("cannot open", errno);
}

bool RowJournal::writeAll(const std::string& bytes) {
  std::size_t put = 0;
  while (put < bytes.size()) {
    const ssize_t n =
        ::pwrite(fd_, bytes.data() + put, bytes.size() - put, static_cast<off_t>(end_ + put));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail("cannot write", n < 0 ? errno : ENOSPC);
    put += static_cast<std::size_t>(n);
  }
  end_ += put;
  return true;
}

bool RowJournal::writeAll(const std::string& line, const std::string& rows) {
  iovec parts[2] = {{const_cast<char*>(line.data()), line.size()},
                    {const_cast<char*>(rows.data()), rows.size()}};
  ssize_t n = 0;
  do {
    n = ::pwritev(fd_, parts, 2, static_cast<off_t>(end_));
  } while (n < 0 && errno == EINTR);
  if (n < 0) return fail("cannot write", errno);
  const auto put = static_cast<std::size_t>(n);
  if (put == line.size() + rows.size()) {
    end_ += put;
    return true;
  }
  // A short write: the rest piece by piece.
  const std::string rest =
      put < line.size() ? line.substr(put) + rows : rows.substr(put - line.size());
  end_ += put;
  return writeAll(rest);
}

bool RowJournal::start(const std::vector<JournalEntry>& identity) {
  struct stat info;
  if (::lstat(path_.c_str(), &info) == 0) {
    // Only a journal is replaced: a file of the user's that happens to have its name is not.
    int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    std::string first;
    const bool journal = fd >= 0 && S_ISREG(info.st_mode) &&
                         readAll(fd, 0, first, sizeof kFirstLine - 1) && first == kFirstLine;
    if (fd >= 0) ::close(fd);
    if (!journal) {
      message_ = path_ + " is in the way of the study's journal and is not one: move it away";
      return false;
    }
  }
  if (!openForWriting(O_CREAT | O_TRUNC)) return false;
  end_ = 0;
  return writeAll(identityText(identity)) && (::fdatasync(fd_) == 0 || fail("cannot write", errno));
}

JournalResume RowJournal::resume(const std::vector<JournalEntry>& identity) {
  JournalResume found;
  const auto refuse = [&](std::string why) {
    found.ok = false;
    found.message = std::move(why);
    return found;
  };
  fd_ = ::open(path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0 && errno == ENOENT) {
    if (!start(identity)) return refuse(message_);
    return found;
  }
  if (fd_ < 0) {
    fail("cannot open", errno);
    return refuse(message_);
  }
  struct stat info;
  if (::fstat(fd_, &info) != 0) {
    fail("cannot read", errno);
    return refuse(message_);
  }
  if (!S_ISREG(info.st_mode)) return refuse(path_ + " is no journal of a study");
  const std::uint64_t size = static_cast<std::uint64_t>(info.st_size);
  // The identity: lines up to the empty one, read a block at a time.
  const std::string expected = identityText(identity);
  std::string head;
  std::uint64_t at = 0;
  std::string::size_type blank = std::string::npos;
  while ((blank = head.find("\n\n")) == std::string::npos && at < size &&
         head.size() < expected.size() + 64 * 1024) {
    std::string block;
    readAll(fd_, at, block, static_cast<std::size_t>(std::min<std::uint64_t>(size - at, 4096)));
    if (block.empty()) break;
    at += block.size();
    head += block;
  }
  if (head.compare(0, sizeof kFirstLine - 1, kFirstLine) != 0 || blank == std::string::npos) {
    return refuse(path_ + " is no journal of a study");
  }
  std::vector<JournalEntry> was;
  for (std::string::size_type line = sizeof kFirstLine - 1; line < blank + 1;) {
    const std::string::size_type end = head.find('\n', line);
    const std::string text = head.substr(line, end - line);
    const std::string::size_type space = text.find(' ');
    was.push_back(
        {text.substr(0, space), space == std::string::npos ? "" : text.substr(space + 1)});
    line = end + 1;
  }
  std::vector<JournalEntry> is;
  for (const JournalEntry& entry : identity) is.push_back({entry.key, oneLine(entry.value)});
  const std::string why = difference(was, is);
  if (!why.empty()) return refuse(path_ + " belongs to another study: " + why);

  // The batches, up to the first that is not whole.
  end_ = blank + 2;
  std::string bytes;
  for (;;) {
    std::string line;
    readAll(fd_, end_, line,
            static_cast<std::size_t>(std::min<std::uint64_t>(size - end_, kBatchLineMost)));
    const std::string::size_type stop = line.find('\n');
    unsigned long long rows = 0;
    unsigned long long length = 0;
    char sum[17] = {};
    if (stop == std::string::npos ||
        std::sscanf(line.c_str(), "batch %llu %llu %16s", &rows, &length, sum) != 3 ||
        end_ + stop + 1 + length > size) {
      break;
    }
    const std::uint64_t offset = end_ + stop + 1;
    if (!readAll(fd_, offset, bytes, static_cast<std::size_t>(length))) break;
    Checksum checksum;
    checksum.add(bytes);
    if (checksum.text() != sum) break;
    reused_.push_back({offset, static_cast<std::size_t>(length), static_cast<std::size_t>(rows)});
    found.rows += static_cast<std::size_t>(rows);
    end_ = offset + length;
  }
  if (end_ < size && ::ftruncate(fd_, static_cast<off_t>(end_)) != 0) {
    fail("cannot write", errno);
    return refuse(message_);
  }
  return found;
}

bool RowJournal::replay(const std::function<bool(const std::string& rows)>& take) {
  std::string bytes;
  for (const Batch& batch : reused_) {
    if (!readAll(fd_, batch.offset, bytes, batch.size)) return fail("cannot read", errno);
    if (!take(bytes)) return false;
  }
  return true;
}

bool RowJournal::handBatch() {
  Queued batch{std::move(pending_), pendingRows_};
  pendingRows_ = 0;
  lastBatch_ = std::chrono::steady_clock::now();
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return failed_ || queue_.size() < kJournalBatchesQueued; });
  if (failed_) return false;
  queue_.push_back(std::move(batch));
  if (!spare_.empty()) {
    pending_ = std::move(spare_.back());
    spare_.pop_back();
  } else {
    pending_ = std::string();
  }
  if (!writer_.joinable()) {
    // The journal's thread takes no signals: a terminating one is for the threads that clean
    // up after it, and a second one landing here while they do would end the program first.
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    writer_ = std::thread([this] { writeBatches(); });
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }
  changed_.notify_all();
  return true;
}

void RowJournal::writeBatches() {
  for (;;) {
    Queued batch;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] { return closing_ || !queue_.empty(); });
      if (queue_.empty()) break;
      batch = std::move(queue_.front());
      queue_.pop_front();
    }
    Checksum checksum;
    checksum.add(batch.rows);
    // One write for the batch line and its rows, so that a crash leaves the batch whole or
    // torn, never a line without its rows.
    const std::string line = "batch " + std::to_string(batch.count) + " " +
                             std::to_string(batch.rows.size()) + " " + checksum.text() + "\n";
    const bool written =
        writeAll(line, batch.rows) && (::fdatasync(fd_) == 0 || fail("cannot write", errno));
    batch.rows.clear();
    std::lock_guard<std::mutex> lock(mutex_);
    spare_.push_back(std::move(batch.rows));
    if (!written) {
      failed_ = true;
      queue_.clear();
    }
    changed_.notify_all();
    if (failed_) break;
  }
}

bool RowJournal::add(const std::string& row) {
  if (fd_ < 0) return false;
  if (pendingRows_ == 0 && pending_.capacity() < batchBytes_) {
    pending_.reserve(batchBytes_ + batchBytes_ / 4);
  }
  pending_ += row;
  ++pendingRows_;
  if (pending_.size() >= batchBytes_) return handBatch();
  if (pendingRows_ % kRowsPerClockLook != 0) return true;
  const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - lastBatch_;
  return waited.count() < kBatchSeconds || handBatch();
}

void RowJournal::stopWriting(bool drop) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (drop) queue_.clear();
    closing_ = true;
  }
  changed_.notify_all();
  if (writer_.joinable()) writer_.join();
}

void RowJournal::keep() {
  if (fd_ >= 0 && pendingRows_ > 0) handBatch();
  stopWriting(false);
}

void RowJournal::remove() {
  stopWriting(true);
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  ::unlink(path_.c_str());
}

}  // namespace shipopt::detail
