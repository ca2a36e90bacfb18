/*
 * Loads a ship file on first request and shares that result afterwards; the lock is held while
 * loading, so other callers wait.
 */
#include "study/ship_file_cache.h"

namespace shipopt::detail {

std::shared_ptr<const ShipDataLoad> ShipFileCache::load(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::shared_ptr<const ShipDataLoad>& entry = loaded_[path];
  if (!entry) entry = std::make_shared<const ShipDataLoad>(loadShipDataFile(path));
  return entry;
}

}  // namespace shipopt::detail
