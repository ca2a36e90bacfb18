#ifndef SHIPOPT_STUDY_PROGRESS_LINE_H_
#define SHIPOPT_STUDY_PROGRESS_LINE_H_

#include <chrono>
#include <cstddef>
#include <ostream>
#include <string>

#include "files/signal_cleanup.h"

namespace shipopt::detail {

// "shipopt: 120/1000 cases, 85.3 cases/s, 10 s left"; the rate and the time left only once
// some time has passed and some cases are done.
std::string progressText(std::size_t done, std::size_t total, double seconds);

// Whether standard error is a terminal, where a progress line belongs; elsewhere (a file, a
// pipe, a log) it would only be noise.
bool standardErrorIsTerminal();

// One line redrawn in place on a terminal, at most a few times a second, and ended by a line
// break when the last case is done, when the line goes before that (the sweep failed: its
// message then starts a line of its own), and on a terminating signal when `terminalFd`, the
// terminal's descriptor behind `terminal`, is given: whatever comes next (the shell's prompt)
// starts on a line of its own.
class ProgressLine {
 public:
  explicit ProgressLine(std::ostream& terminal, int terminalFd = -1);
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;
  ~ProgressLine();
  void update(std::size_t done, std::size_t total);

 private:
  using Clock = std::chrono::steady_clock;
  std::ostream& terminal_;
  Clock::time_point start_;
  Clock::time_point lastDrawn_;
  std::size_t lastWidth_ = 0;  // 0: no line open
  int terminalFd_;
  SignalCleanup onSignal_;  // held while a line is open
};

}  // namespace shipopt::detail

#endif  // SHIPOPT_STUDY_PROGRESS_LINE_H_
