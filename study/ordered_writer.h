#ifndef SHIPOPT_STUDY_ORDERED_WRITER_H_
#define SHIPOPT_STUDY_ORDERED_WRITER_H_

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace shipopt::detail {

// Takes rows numbered 0, 1, 2, … in any order from many threads and hands them to the sink in
// number order, each as soon as every earlier one is out. At most `window` rows wait at once:
// a thread asks for its turn before it makes row n, and gets it once n < written + window, so
// memory stays bounded whatever the number of rows. The thread that makes the next row to go
// out always has its turn, so waiting never deadlocks.
//
// Neither asking for a turn nor handing in a row blocks while the window has room: a row is
// left in its slot, and one thread at a time, whichever finds the rows in order there, writes
// them. A lock shared by every row made the threads queue behind each other's writes.
class OrderedWriter {
 public:
  // The sink writes one row and returns false when the output has failed. It is called by one
  // thread at a time, each call ordered after the one before.
  using Sink = std::function<bool(const std::string&)>;
  // Told the number of rows written after each one, as the sink is called.
  using Progress = std::function<void(std::size_t written)>;

  OrderedWriter(std::size_t window, Sink sink, Progress progress = {});

  // Blocks until row n may be made; false once the writer has stopped (the output failed or
  // stop() was called), when the row should not be made at all.
  bool waitForTurn(std::size_t n);
  // Row n, made after its turn; writes it and the rows after it that wait, unless another
  // thread is writing, which then writes them. An exception from the sink stops the writer
  // and leaves here.
  void put(std::size_t n, std::string row);
  // Wakes every waiting thread and refuses further turns.
  void stop();

  std::size_t written() const;
  bool outputFailed() const;

 private:
  // A cache line each: neighbouring rows are mostly handed in by different threads.
  struct alignas(64) Slot {
    std::string row;
    std::atomic<bool> full{false};
  };

  // Writes the rows in order from written_ that are in their slots; the caller holds writing_.
  void writeWaitingRows();
  void wakeWaiters();

  const std::size_t window_;
  const Sink sink_;
  const Progress progress_;
  std::vector<Slot> slots_;  // row n waits in slot n mod window
  // Rows out, so the next to go is row written_; changed only by the thread that writes. It
  // and the stop flags are read before every row and seldom changed, so they have a line of
  // their own, apart from the flag that every handed-in row changes.
  alignas(64) std::atomic<std::size_t> written_{0};
  std::atomic<bool> stopped_{false};
  std::atomic<bool> outputFailed_{false};
  alignas(64) std::atomic<bool> writing_{false};  // some thread is handing rows to the sink
  // Only for threads whose turn is beyond the window.
  alignas(64) std::mutex mutex_;
  std::condition_variable turn_;
  std::atomic<std::size_t> waiting_{0};
};

}  // namespace shipopt::detail

#endif  // SHIPOPT_STUDY_ORDERED_WRITER_H_
