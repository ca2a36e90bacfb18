#include "study/study_runner.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "study/case_cursor.h"

namespace shipopt::detail {

std::size_t studyThreads(int requested, std::size_t cases, unsigned cores) {
  const std::size_t most = std::size_t{kMaxThreadsPerCore} * std::max(cores, 1u);
  const std::size_t asked = static_cast<std::size_t>(std::max(requested, 1));
  return std::max<std::size_t>(1, std::min({asked, most, cases}));
}

std::size_t studyWindow(std::size_t asked, std::size_t threads) {
  return std::min(asked > 0 ? asked : kWindowPerThread * threads, kMaxWindow);
}

StudyRunSummary runStudyRows(const Study& study, const StudyRunOptions& options,
                             const std::function<std::string(const Case&)>& makeRow,
                             const OrderedWriter::Sink& sink) {
  StudyRunSummary summary;
  CaseCursor cursor(study, options.shard, options.first);
  summary.cases = cursor.size();
  const std::size_t first = std::min(options.first, summary.cases);
  const std::size_t threads =
      studyThreads(options.threads, summary.cases - first, std::thread::hardware_concurrency());
  const std::size_t window = studyWindow(options.window, threads);

  OrderedWriter::Progress progress;
  if (options.progress) {
    progress = [&](std::size_t written) { options.progress(first + written, summary.cases); };
  }
  // The writer numbers the rows of this run from 0: position n is its row n − first.
  OrderedWriter writer(window, sink, progress);
  std::mutex failureMutex;
  std::exception_ptr failure;

  const auto work = [&] {
    std::size_t n = 0;
    Case c;
    CaseCursor::Claim claim;
    for (;;) {
      if (!cursor.next(n, c, &claim)) {
        if (cursor.failed()) writer.stop();
        break;
      }
      if (!writer.waitForTurn(n - first)) break;
      try {
        writer.put(n - first, makeRow(c));
      } catch (...) {
        {
          std::lock_guard<std::mutex> lock(failureMutex);
          if (!failure) failure = std::current_exception();
        }
        writer.stop();
        break;
      }
    }
  };
  // Each helper starts on its first case as soon as it exists, and this thread joins in once
  // it has made them all. Holding them at a gate until the last one exists left them asleep,
  // and a woken thread that lands on a busy core waits there for a time slice of some
  // milliseconds: as long as the whole of a short study.
  std::vector<std::thread> helpers;
  try {
    for (std::size_t i = 1; i < threads; ++i) helpers.emplace_back(work);
  } catch (const std::system_error&) {
    // Fewer threads than asked: slower, and the rows are the same.
  }
  work();
  for (std::thread& helper : helpers) helper.join();

  if (failure) std::rethrow_exception(failure);
  summary.written = writer.written();
  summary.outputFailed = writer.outputFailed();
  summary.inputFailed = cursor.failed();
  if (summary.inputFailed) summary.message = cursor.message();
  return summary;
}

}  // namespace shipopt::detail
