#ifndef SHIPOPT_STUDY_STUDY_RUNNER_H_
#define SHIPOPT_STUDY_STUDY_RUNNER_H_

#include <cstddef>
#include <functional>
#include <string>
#include <utility>

#include "study/case.h"
#include "study/ordered_writer.h"
#include "study/shard.h"
#include "study/study.h"

namespace shipopt::detail {

// Rows that may wait for an earlier, slower case, per thread: enough that one long case, or a
// thread that loses its core for a time slice of some milliseconds on a busy machine, does not
// idle the others (at ~25 µs a case they make ~40 rows a millisecond each), few enough that
// rows of some hundred bytes to a few kilobytes stay well under a megabyte per thread.
constexpr std::size_t kWindowPerThread = 256;

// Threads beyond a few per core only wait for a core, yet each holds a stack and a share of
// the window: a study asking for more runs on this many per core.
constexpr unsigned kMaxThreadsPerCore = 4;
// Rows that may wait at once, whatever the threads: with rows of up to a few kilobytes the
// window stays within some tens of megabytes.
constexpr std::size_t kMaxWindow = 16384;

struct StudyRunOptions {
  int threads = 1;  // from 1; never more than the shard has cases, nor kMaxThreadsPerCore a core
  Shard shard;
  // Rows finished but not yet written, at most; 0 takes kWindowPerThread per thread.
  std::size_t window = 0;
  // Told (written, total) after each row, on the thread that wrote it; rows skipped by
  // `first` count as written.
  std::function<void(std::size_t, std::size_t)> progress;
  // Positions of the shard before this one are done already (a resumed study): the run starts
  // at the shard's row shard.row(first).
  std::size_t first = 0;
};

struct StudyRunSummary {
  std::size_t cases = 0;    // in the shard, those before `first` included
  std::size_t written = 0;  // rows handed to the sink without failure, from `first` on
  bool outputFailed = false;
  // The cases file no longer read as it did when the study was made; `message` says how.
  bool inputFailed = false;
  std::string message;
};

// The threads a study of `cases` runs on when `requested` are asked for on a machine of
// `cores` (0: unknown, taken as one).
std::size_t studyThreads(int requested, std::size_t cases, unsigned cores);
// The rows that may wait at once: `asked` (0: kWindowPerThread a thread), at most kMaxWindow.
std::size_t studyWindow(std::size_t asked, std::size_t threads);

// Runs the shard's cases on the threads, each taking the next case in row order, and hands
// the rows to the sink in row order. `makeRow` runs on the worker threads, so it must share
// no mutable state between calls. An exception from it stops the run and is thrown here once
// every thread has finished.
StudyRunSummary runStudyRows(const Study& study, const StudyRunOptions& options,
                             const std::function<std::string(const Case&)>& makeRow,
                             const OrderedWriter::Sink& sink);

// The same with a case runner `Result run(const Case&)` and a row formatter
// `std::string format(const Case&, const Result&)`: CSV, JSON lines, or a test's fake.
template <class Run, class Format>
StudyRunSummary runStudy(const Study& study, const StudyRunOptions& options, Run&& run,
                         Format&& format, const OrderedWriter::Sink& sink) {
  return runStudyRows(
      study, options, [&](const Case& c) { return format(c, run(c)); }, sink);
}

}  // namespace shipopt::detail

#endif  // SHIPOPT_STUDY_STUDY_RUNNER_H_
