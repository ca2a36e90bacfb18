#ifndef SHIPOPT_FILES_ROW_JOURNAL_H_
#define SHIPOPT_FILES_ROW_JOURNAL_H_

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace shipopt::detail {

// A batch of a few megabytes costs a write and a flush to the disk at each, few beside the
// rows' own; memory for the batches in hand (kJournalBatchesQueued and one being filled) is
// little beside a study's window of rows.
constexpr std::size_t kJournalBatchBytes = 4 * 1024 * 1024;
// Batches handed to the journal's thread and not yet on the disk, at most: the rows wait for
// the disk only when it is slower than the study for longer than this.
constexpr std::size_t kJournalBatchesQueued = 2;

// One thing the rows of a journal depend on: ("version", "1.1.0"), ("qp", "exact").
struct JournalEntry {
  std::string key;
  std::string value;
};

// What taking up a journal found.
struct JournalResume {
  bool ok = true;
  std::string message;   // why it cannot be taken up: another study's, or unreadable
  std::size_t rows = 0;  // rows reused
};

// The rows a study has written so far, kept beside its output so that a study stopped by any
// means (a signal, kill -9, a power cut) can go on where it stopped. Rows reach the journal in
// row order, so the rows it holds are always the study's first ones. The file is
//   shipopt row journal 1
//   KEY VALUE            (one line per entry of what the study is)
//   (an empty line)
//   batch ROWS BYTES CHECKSUM
//   (BYTES bytes: ROWS rows as the output has them)   … and more batches
// A batch is written with one write and then flushed to the disk, so the journal holds every
// batch whole up to the last, and a batch that a crash tore off is told by its length or its
// checksum and dropped when the journal is taken up. Batches are written and flushed by a
// thread of the journal's own, so that the thread handing in rows, which also runs cases,
// does not wait for the disk.
class RowJournal {
 public:
  // A batch goes out once it holds `batchBytes` bytes, or half a second after the last.
  explicit RowJournal(std::string path, std::size_t batchBytes = kJournalBatchBytes)
      : path_(std::move(path)), batchBytes_(batchBytes) {}
  RowJournal(const RowJournal&) = delete;
  RowJournal& operator=(const RowJournal&) = delete;
  ~RowJournal();  // writes the batches handed in, closes the file and leaves it

  const std::string& path() const { return path_; }
  // A new journal of the study `identity`, replacing an earlier journal, never a file that is
  // not one; false with message().
  bool start(const std::vector<JournalEntry>& identity);
  // Takes up the journal at the path: when it belongs to the study `identity`, its whole
  // batches are the rows reused and what follows them is cut off; none there starts one.
  // A journal of another study, or a file that is no journal, is refused and left as it is.
  JournalResume resume(const std::vector<JournalEntry>& identity);
  // The reused rows' bytes in row order, a batch at a time; false when they cannot be read
  // (message()) or `take` returns false.
  bool replay(const std::function<bool(const std::string& rows)>& take);
  // One more row, in row order; false with message() once the journal cannot be written.
  bool add(const std::string& row);
  // Deletes the journal, whose study has ended.
  void remove();
  // Writes the rows not yet in a batch and leaves the journal for a resume: the study stopped.
  void keep();
  const std::string& message() const { return message_; }

 private:
  struct Batch {
    std::uint64_t offset = 0;  // of its bytes
    std::size_t size = 0;
    std::size_t rows = 0;
  };
  struct Queued {
    std::string rows;
    std::size_t count = 0;
  };
  bool openForWriting(int flags);
  bool writeAll(const std::string& bytes);
  bool writeAll(const std::string& line, const std::string& rows);  // one write for both
  bool handBatch();     // hands pending_ to the journal's thread
  void writeBatches();  // the journal's thread
  void stopWriting(bool drop);
  bool fail(const char* what, int error);

  std::string path_;
  std::size_t batchBytes_;
  int fd_ = -1;
  std::uint64_t end_ = 0;  // where the next batch goes
  std::vector<Batch> reused_;
  std::string pending_;  // rows not yet in a batch
  std::size_t pendingRows_ = 0;
  std::chrono::steady_clock::time_point lastBatch_ = std::chrono::steady_clock::now();
  // Set by the journal's thread before it sets failed_, read after failed_ is seen.
  std::string message_;

  std::mutex mutex_;  // the queue and the flags
  std::condition_variable changed_;
  std::deque<Queued> queue_;
  // Emptied batches, their memory kept: the batches reuse a few buffers rather than take new
  // megabytes each time, which the allocator would hold on to per thread.
  std::vector<std::string> spare_;
  bool closing_ = false;
  bool failed_ = false;
  std::thread writer_;  // from the first batch; it alone writes after start() or resume()
};

}  // namespace shipopt::detail

#endif  // SHIPOPT_FILES_ROW_JOURNAL_H_
