#include "shipopt/result.h"

#include "descent/run_result.h"

namespace shipopt {

const char* name(RunEnd end) { return detail::runEndName(end); }

const char* kindName(RunEnd end) { return detail::runEndText(end); }

}  // namespace shipopt
