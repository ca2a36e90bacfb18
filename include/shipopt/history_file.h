#ifndef SHIPOPT_HISTORY_FILE_H_
#define SHIPOPT_HISTORY_FILE_H_

#include <memory>
#include <string>

#include "shipopt/export.h"
#include "shipopt/observer.h"
#include "shipopt/options.h"
#include "shipopt/ship_data.h"

namespace shipopt {

// The CSV file of `shipopt --history`: a header, pass 0 (the start), then a row per accepted
// pass as an Observer's onPass hands it in, every number as %.17g so that it reads back to the
// same double. Each write says whether it reached the file; after the first failure none does,
// and error() keeps its errno for the message.
class SHIPOPT_API HistoryFile {
 public:
  HistoryFile();
  ~HistoryFile();
  HistoryFile(const HistoryFile&) = delete;
  HistoryFile& operator=(const HistoryFile&) = delete;

  // Creates or truncates the file.
  bool open(const std::string& path);
  // The header names the subproblem's work as the method counts it (pivots or iterations).
  bool writeHeader(SubproblemMethod method);
  // Pass 0: the start's design, objective and violation for this ship, with no step yet.
  bool writeStart(const ShipData& ship, const Start& start, Objective objective);
  bool write(const PassInfo& pass);
  // errno of the first failure; 0 while there is none.
  int error() const;

 private:
  struct File;
  std::unique_ptr<File> file_;
};

}  // namespace shipopt

#endif  // SHIPOPT_HISTORY_FILE_H_
