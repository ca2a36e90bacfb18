#ifndef SHIPOPT_APP_DEFAULTS_H_
#define SHIPOPT_APP_DEFAULTS_H_

#include "shipopt/version.h"

namespace shipopt {

// The files of a classic run, in the working directory.
constexpr char kDefaultProblemFile[] = "ship.txt";
constexpr char kDefaultDumpFile[] = "output.txt";

constexpr char kVersionText[] = "shipopt " SHIPOPT_VERSION "\n";

}  // namespace shipopt

#endif  // SHIPOPT_APP_DEFAULTS_H_
