#ifndef SHIPOPT_STUDY_SHIP_FILE_CACHE_H_
#define SHIPOPT_STUDY_SHIP_FILE_CACHE_H_

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "optimizer/library.h"

namespace shipopt {

// Ship data files that the cases of a study name, each read once however many cases use it,
// and shared by the threads that run them. A file is read when a case first asks for it, so a
// study holds one copy per distinct file, never one per case.
class ShipFileCache {
 public:
  std::shared_ptr<const ShipDataLoad> load(const std::string& path);

 private:
  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<const ShipDataLoad>> loaded_;
};

}  // namespace shipopt

#endif  // SHIPOPT_STUDY_SHIP_FILE_CACHE_H_
