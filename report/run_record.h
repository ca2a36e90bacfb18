#ifndef SHIPOPT_REPORT_RUN_RECORD_H_
#define SHIPOPT_REPORT_RUN_RECORD_H_

#include <memory>

#include "descent/run_result.h"
#include "report/json_result.h"
#include "shipopt/result.h"

namespace shipopt::detail {

// A run as the library made it, kept behind a public result so that its documents are written
// from the same records as the command line's.
struct RunRecord {
  OptimizeResult result;
  RunInputs inputs;
  int status = 0;  // the exit status the run ends with, which its document says
};

// The public result of a run: its summary, with the record behind it that jsonDocument writes
// from. The library's optimize and the command line's run both make theirs here; `history`
// copies the accepted passes into it.
Result publicResult(std::shared_ptr<const RunRecord> record, bool history = false);

}  // namespace shipopt::detail

#endif  // SHIPOPT_REPORT_RUN_RECORD_H_
