#ifndef SHIPOPT_API_RUN_RECORD_H_
#define SHIPOPT_API_RUN_RECORD_H_

#include "optimizer/run_result.h"
#include "report/json_result.h"
#include "shipopt/result.h"

namespace shipopt::detail {

// A run as the library made it, kept behind a public result so that its documents are written
// from the same records as the command line's.
struct RunRecord {
  OptimizeResult result;
  RunInputs inputs;
  int status = 0;
};

}  // namespace shipopt::detail

#endif  // SHIPOPT_API_RUN_RECORD_H_
