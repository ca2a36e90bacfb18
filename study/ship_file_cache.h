#ifndef SHIPOPT_STUDY_SHIP_FILE_CACHE_H_
#define SHIPOPT_STUDY_SHIP_FILE_CACHE_H_

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "descent/library.h"

namespace shipopt::detail {

// Ship data files that the cases of a study name, each read once however many cases use it,
// and shared by the threads that run them. A file is read when a case first asks for it, so a
// study holds one copy per distinct file, never one per case.
class ShipFileCache {
 public:
  std::shared_ptr<const ShipDataLoad> load(const std::string& path);

  // What the check of a case's ship data found (empty: nothing), for the ship data that
  // `source` describes completely: its file and the values its columns set. The cases of a
  // grid run every point from many starts, and the check, which evaluates the model at every
  // corner of the bounds, costs more than a quasi-Newton solve: each source is checked once,
  // by `check`, for as many sources as kMaxRememberedChecks, and every time beyond.
  template <class Check>
  std::string checkedProblem(const std::string& source, const Check& check);

 private:
  static constexpr std::size_t kMaxRememberedChecks = 4096;

  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<const ShipDataLoad>> loaded_;
  // Found by a hash: a grid's sources share a long prefix (the file, the keys), over which an
  // ordered map compared each lookup's a dozen times.
  std::unordered_map<std::string, std::string> checked_;
};

template <class Check>
std::string ShipFileCache::checkedProblem(const std::string& source, const Check& check) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = checked_.find(source);
    if (found != checked_.end()) return found->second;
  }
  // Checked outside the lock, so that other threads' cases go on meanwhile; two threads that
  // check the same source find the same.
  std::string problem = check();
  std::lock_guard<std::mutex> lock(mutex_);
  if (checked_.size() < kMaxRememberedChecks) checked_.emplace(source, problem);
  return problem;
}

}  // namespace shipopt::detail

#endif  // SHIPOPT_STUDY_SHIP_FILE_CACHE_H_
