#include "study/ordered_writer.h"

#include <utility>

namespace shipopt::detail {

// Every atomic here is sequentially consistent: the hand-over of the writing turn below needs
// a single order of "my row is in its slot" and "I have stopped writing", and none of these
// operations is frequent enough for a weaker order to matter.

OrderedWriter::OrderedWriter(std::size_t window, Sink sink, Progress progress)
    : window_(window > 0 ? window : 1),
      sink_(std::move(sink)),
      progress_(std::move(progress)),
      slots_(window_) {}

bool OrderedWriter::waitForTurn(std::size_t n) {
  if (stopped_) return false;
  if (n < written_ + window_) return true;
  std::unique_lock<std::mutex> lock(mutex_);
  // Counted before the test, so that a writer that moves written_ on after the test sees the
  // count and wakes this thread.
  ++waiting_;
  turn_.wait(lock, [&] { return stopped_ || n < written_ + window_; });
  --waiting_;
  return !stopped_;
}

void OrderedWriter::put(std::size_t n, std::string row) {
  if (stopped_) return;
  Slot& slot = slots_[n % window_];
  slot.row = std::move(row);
  slot.full = true;
  // The thread that takes the turn writes what is in order; one that finds it taken leaves its
  // row to the thread that has it. That thread looks at the next slot once more after giving
  // the turn up, so a row handed in while it gave up is not left behind: either its look sees
  // the row or the row's thread sees the turn free.
  for (;;) {
    if (writing_.exchange(true)) return;
    try {
      writeWaitingRows();
    } catch (...) {
      writing_ = false;
      stop();
      throw;
    }
    writing_ = false;
    if (stopped_ || !slots_[written_ % window_].full) return;
  }
}

void OrderedWriter::writeWaitingRows() {
  const std::size_t first = written_;
  std::size_t next = first;
  bool failed = false;
  while (!stopped_) {
    Slot& slot = slots_[next % window_];
    if (!slot.full) break;
    const bool ok = sink_(slot.row);
    // Released here rather than when the slot is used again, so that a window of long rows
    // is not held to the end of the run.
    slot.row = std::string();
    slot.full = false;
    if (!ok) {
      failed = true;
      break;
    }
    ++next;
    if (progress_) progress_(next);
  }
  if (next != first) written_ = next;
  if (failed) {
    outputFailed_ = true;
    stopped_ = true;
  }
  if (next != first || failed) wakeWaiters();
}

void OrderedWriter::wakeWaiters() {
  if (waiting_ == 0 && !stopped_) return;
  // Taking the lock orders this after a waiter's test of its turn, so the waiter is either
  // past the test with the new state or asleep and notified.
  { std::lock_guard<std::mutex> lock(mutex_); }
  turn_.notify_all();
}

void OrderedWriter::stop() {
  stopped_ = true;
  wakeWaiters();
}

std::size_t OrderedWriter::written() const { return written_; }

bool OrderedWriter::outputFailed() const { return outputFailed_; }

}  // namespace shipopt::detail
