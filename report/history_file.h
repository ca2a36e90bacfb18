#ifndef SHIPOPT_REPORT_HISTORY_FILE_H_
#define SHIPOPT_REPORT_HISTORY_FILE_H_

#include <fstream>
#include <string>

#include "descent/library.h"
#include "shipopt/observer.h"

namespace shipopt::detail {

// One CSV row per pass, every number as %.17g so that it reads back to the same double.
class HistoryFile {
 public:
  // Creates or truncates the file; false when it cannot, and error() then says why.
  bool open(const std::string& path);
  bool writeHeader(SubproblemMethod method);
  // Pass 0, the start: no step, direction or subproblem yet, so those three cells are empty.
  bool writeStart(const PassInfo& start);
  // False once a write has failed.
  bool write(const PassInfo& record);
  // errno of the first failure; 0 while there is none.
  int error() const { return error_; }

 private:
  bool flushed();
  // The pass number, the design and the cells that the start has too, up to the penalty.
  void writeState(const PassInfo& record);

  std::ofstream file_;
  int error_ = 0;
};

// The history's pass 0: the start as the first pass will see it, before any step was taken.
PassInfo historyStart(const ShipData& ship, const Problem& problem, Objective objective);

}  // namespace shipopt::detail

#endif  // SHIPOPT_REPORT_HISTORY_FILE_H_
