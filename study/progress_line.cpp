/*
 * Builds the text of a progress line and redraws it in place. Calls to update are thinned out by
 * time; a drawn line starts with a carriage return, and its width is kept so that the next draw
 * can blank out leftovers. A width of 0 means no line is open, which tells update when to take the
 * signal hold and the destructor whether a line break is still due.
 */
#include "study/progress_line.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>

namespace shipopt::detail {

namespace {

constexpr double kRedrawSeconds = 0.25;  // a steadier line than every case would give

std::string durationText(double seconds) {
  const long whole = std::lround(seconds);
  if (whole < 60) return std::to_string(whole) + " s";
  if (whole < 3600) return std::to_string(whole / 60) + " min " + std::to_string(whole % 60) + " s";
  return std::to_string(whole / 3600) + " h " + std::to_string(whole % 3600 / 60) + " min";
}

}  // namespace

std::string progressText(std::size_t done, std::size_t total, double seconds) {
  std::string text = "shipopt: " + std::to_string(done) + "/" + std::to_string(total) + " cases";
  if (done > 0 && seconds > 0.0) {
    const double rate = done / seconds;
    char rateText[32];
    std::snprintf(rateText, sizeof rateText, "%.1f", rate);
    text += std::string(", ") + rateText + " cases/s";
    // Testing done against total first keeps the unsigned difference from wrapping. With 120 of
    // 1000 done in 12 s the rate is 10, so 880 / 10 = 88 s, shown as "1 min 28 s left".
    if (done < total) text += ", " + durationText((total - done) / rate) + " left";
  }
  return text;
}

bool standardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

ProgressLine::ProgressLine(std::ostream& terminal, int terminalFd)
    : terminal_(terminal), start_(Clock::now()), lastDrawn_(start_), terminalFd_(terminalFd) {}

ProgressLine::~ProgressLine() {
  onSignal_.release();
  if (lastWidth_ > 0) terminal_ << '\n' << std::flush;
}

void ProgressLine::update(std::size_t done, std::size_t total) {
  const Clock::time_point now = Clock::now();
  const bool last = done >= total;
  // The last update skips the wait, or the final count might never show.
  if (!last && std::chrono::duration<double>(now - lastDrawn_).count() < kRedrawSeconds) return;
  lastDrawn_ = now;
  const std::string text =
      progressText(done, total, std::chrono::duration<double>(now - start_).count());
  // Blanks over what a longer earlier line left behind.
  const std::size_t pad = lastWidth_ > text.size() ? lastWidth_ - text.size() : 0;
  if (lastWidth_ == 0 && terminalFd_ >= 0) onSignal_.holdLineEnd(terminalFd_);
  terminal_ << '\r' << text << std::string(pad, ' ');
  lastWidth_ = text.size();
  if (last) {
    terminal_ << '\n';
    onSignal_.release();
    // Keeps the destructor from adding a second line break.
    lastWidth_ = 0;
  }
  terminal_.flush();
}

}  // namespace shipopt::detail
