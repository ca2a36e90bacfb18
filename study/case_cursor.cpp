/*
 * Deals out a shard's cases to the threads that ask. When the study is not streamed, next() only
 * bumps an atomic position and has the study make the case; otherwise it draws on a claim, and
 * take() refills a used-up one from the reader under the mutex. A row's record is found by
 * dividing by startsPerBase(), so neighbouring rows can share one. Once failed_ is set, take()
 * reads nothing more.
 */
#include "study/case_cursor.h"

#include <utility>

namespace shipopt::detail {

CaseCursor::CaseCursor(const Study& study, const Shard& shard, std::size_t first)
    : study_(study), shard_(shard), size_(shard.size(study.size())), next_(first) {
  if (!study.streamed()) return;
  reader_ = study.streamReader();
  CsvRecord header;
  if (!reader_->readHeader(header)) {
    failed_ = true;
    message_ = study.name_ + " changed while the study read it: " + reader_->message();
  }
}

bool CaseCursor::next(std::size_t& n, Case& c, Claim* claim) {
  if (!study_.streamed()) {
    n = next_.fetch_add(1);
    if (n >= size_) return false;
    c = study_.caseAt(shard_.row(n));
    return true;
  }
  Claim& mine = claim != nullptr ? *claim : single_;
  if (mine.used_ == mine.taken_.size() && !take(mine, claim != nullptr ? kCasesClaimed : 1)) {
    return false;
  }
  Claim::Taken& taken = mine.taken_[mine.used_++];
  n = taken.n;
  c = study_.caseFrom(taken.fields, taken.line, taken.row);
  return true;
}

bool CaseCursor::take(Claim& claim, std::size_t count) {
  claim.taken_.resize(count);
  claim.used_ = 0;
  std::size_t got = 0;
  std::lock_guard<std::mutex> lock(mutex_);
  for (; got < count && !failed_ && next_ < size_; ++got) {
    Claim::Taken& taken = claim.taken_[got];
    taken.n = next_;
    taken.row = shard_.row(taken.n);
    const std::size_t base = taken.row / study_.startsPerBase();
    // Reads on to this row's record, past those of rows that were skipped. With 4 starts per base,
    // row 9 needs base 2, so reading stops with baseRead_ at 3, and row 10 then finds its record
    // already read.
    while (baseRead_ <= base) {
      const CsvRead read = reader_->next(record_);
      if (read != CsvRead::kRecord) {
        failed_ = true;
        message_ =
            study_.name_ + " changed while the study read it: " +
            (read == CsvRead::kFault ? reader_->message()
                                     : "it ended after " + std::to_string(baseRead_) + " of its " +
                                           std::to_string(study_.baseCount_) + " records");
        break;
      }
      ++baseRead_;
    }
    if (failed_) break;
    // The record serves every start of its base case; the last one can take it.
    const bool lastUse =
        study_.startsPerBase() == 1 || shard_.row(taken.n + 1) / study_.startsPerBase() != base;
    if (lastUse) {
      taken.fields = std::move(record_.fields);
    } else {
      taken.fields = record_.fields;
    }
    taken.line = record_.line;
    next_ = taken.n + 1;
  }
  // A fault or the shard's end can cut the claim short; the records got before it are still handed
  // out, and the take() after that returns false.
  claim.taken_.resize(got);
  return got > 0;
}

std::string CaseCursor::message() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return message_;
}

}  // namespace shipopt::detail
