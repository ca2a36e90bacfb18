#ifndef SHIPOPT_STUDY_PROGRESS_LINE_H_
#define SHIPOPT_STUDY_PROGRESS_LINE_H_

#include <chrono>
#include <cstddef>
#include <ostream>
#include <string>

namespace shipopt::detail {

// "shipopt: 120/1000 cases, 85.3 cases/s, 10 s left"; the rate and the time left only once
// some time has passed and some cases are done.
std::string progressText(std::size_t done, std::size_t total, double seconds);

// Whether standard error is a terminal, where a progress line belongs; elsewhere (a file, a
// pipe, a log) it would only be noise.
bool standardErrorIsTerminal();

// One line redrawn in place on a terminal, at most a few times a second, and ended by a line
// break when the last case is done.
class ProgressLine {
 public:
  explicit ProgressLine(std::ostream& terminal);
  void update(std::size_t done, std::size_t total);

 private:
  using Clock = std::chrono::steady_clock;
  std::ostream& terminal_;
  Clock::time_point start_;
  Clock::time_point lastDrawn_;
  std::size_t lastWidth_ = 0;
};

}  // namespace shipopt::detail

#endif  // SHIPOPT_STUDY_PROGRESS_LINE_H_
