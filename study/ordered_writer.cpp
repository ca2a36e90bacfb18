#include "study/ordered_writer.h"

#include <utility>

namespace shipopt {

OrderedWriter::OrderedWriter(std::size_t window, Sink sink, Progress progress)
    : window_(window > 0 ? window : 1),
      sink_(std::move(sink)),
      progress_(std::move(progress)),
      slots_(window_) {}

bool OrderedWriter::waitForTurn(std::size_t n) {
  std::unique_lock<std::mutex> lock(mutex_);
  turn_.wait(lock, [&] { return stopped_ || n < written_ + window_; });
  return !stopped_;
}

void OrderedWriter::put(std::size_t n, std::string row) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (stopped_) return;
  slots_[n % window_] = std::move(row);
  bool wroteAny = false;
  for (;;) {
    std::optional<std::string>& next = slots_[written_ % window_];
    if (!next) break;
    const bool ok = sink_(*next);
    next.reset();
    if (!ok) {
      outputFailed_ = true;
      stopped_ = true;
      break;
    }
    ++written_;
    wroteAny = true;
    if (progress_) progress_(written_);
  }
  if (wroteAny || stopped_) turn_.notify_all();
}

void OrderedWriter::stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
  }
  turn_.notify_all();
}

std::size_t OrderedWriter::written() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return written_;
}

bool OrderedWriter::outputFailed() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return outputFailed_;
}

}  // namespace shipopt
