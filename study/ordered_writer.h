#ifndef SHIPOPT_STUDY_ORDERED_WRITER_H_
#define SHIPOPT_STUDY_ORDERED_WRITER_H_

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace shipopt {

// Takes rows numbered 0, 1, 2, … in any order from many threads and hands them to the sink in
// number order, each as soon as every earlier one is out. At most `window` rows wait at once:
// a thread asks for its turn before it makes row n, and gets it once n < written + window, so
// memory stays bounded whatever the number of rows. The thread that makes the next row to go
// out always has its turn, so waiting never deadlocks.
class OrderedWriter {
 public:
  // The sink writes one row and returns false when the output has failed.
  using Sink = std::function<bool(const std::string&)>;
  // Told the number of rows written after each one.
  using Progress = std::function<void(std::size_t written)>;

  OrderedWriter(std::size_t window, Sink sink, Progress progress = {});

  // Blocks until row n may be made; false once the writer has stopped (the output failed or
  // stop() was called), when the row should not be made at all.
  bool waitForTurn(std::size_t n);
  // Row n, made after its turn; writes it and the rows after it that wait.
  void put(std::size_t n, std::string row);
  // Wakes every waiting thread and refuses further turns.
  void stop();

  std::size_t written() const;
  bool outputFailed() const;

 private:
  const std::size_t window_;
  const Sink sink_;
  const Progress progress_;
  mutable std::mutex mutex_;
  std::condition_variable turn_;
  std::vector<std::optional<std::string>> slots_;  // row n waits in slot n mod window
  std::size_t written_ = 0;                        // rows out, so the next to go is row written_
  bool stopped_ = false;
  bool outputFailed_ = false;
};

}  // namespace shipopt

#endif  // SHIPOPT_STUDY_ORDERED_WRITER_H_
