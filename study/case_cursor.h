#ifndef SHIPOPT_STUDY_CASE_CURSOR_H_
#define SHIPOPT_STUDY_CASE_CURSOR_H_

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "study/case.h"
#include "study/csv_reader.h"
#include "study/shard.h"
#include "study/study.h"

namespace shipopt::detail {

// Records a thread takes from a streamed table at once: enough that the lock changes hands a
// sixteenth as often, few beside the rows a thread may have waiting (kWindowPerThread).
constexpr std::size_t kCasesClaimed = 16;

// One pass over a shard's cases in row order, shared by many threads: each next() takes the
// next position n of the shard (n from `first`, the shard's row shard.row(n)) and its case.
// A grid's or a held table's cases are made on demand with no lock. A streamed table is read
// record by record under a lock, so that the records are read in order whichever thread asks;
// the lock covers only the reading, and the case is made from the fields after it, so that
// threads do not queue behind each other's number parsing. A thread that passes a Claim takes
// a few records at each turn of the lock, which eight threads otherwise pass between them so
// often that handing it over costs more than the reading; at most kCasesClaimed records per
// thread are held at any time.
class CaseCursor {
 public:
  // The records a thread has taken and not yet made into cases.
  class Claim {
    friend class CaseCursor;
    struct Taken {
      std::size_t n = 0;
      std::size_t row = 0;
      int line = 0;
      std::vector<CsvField> fields;
    };
    std::vector<Taken> taken_;
    std::size_t used_ = 0;
  };

  CaseCursor(const Study& study, const Shard& shard, std::size_t first = 0);
  CaseCursor(const CaseCursor&) = delete;
  CaseCursor& operator=(const CaseCursor&) = delete;

  // Cases in the shard, positions 0 to size() − 1, those before `first` included.
  std::size_t size() const { return size_; }
  // The next position and its case; false once the shard has no more, or when a streamed
  // file no longer reads as it did when the study was made (failed()).
  bool next(std::size_t& n, Case& c, Claim* claim = nullptr);
  // Whether the cases file changed under the study; message() then says how.
  bool failed() const { return failed_; }
  std::string message() const;

 private:
  const Study& study_;
  const Shard shard_;
  const std::size_t size_;
  // Takes up to `count` records under the lock; false when none is left or the file failed.
  bool take(Claim& claim, std::size_t count);

  std::atomic<std::size_t> next_;  // position; for a streamed table changed under the lock
  std::atomic<bool> failed_{false};

  mutable std::mutex mutex_;  // the reader and what it has read
  std::unique_ptr<CsvReader> reader_;
  std::size_t baseRead_ = 0;  // base cases read so far; the last of them is in `record_`
  CsvRecord record_;
  std::string message_;
  Claim single_;  // for callers without a claim, who are one thread at a time
};

}  // namespace shipopt::detail

#endif  // SHIPOPT_STUDY_CASE_CURSOR_H_
