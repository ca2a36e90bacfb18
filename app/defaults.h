/*
 * Builds the program's version line at compile time by joining adjacent string literals.
 */
#ifndef SHIPOPT_APP_DEFAULTS_H_
#define SHIPOPT_APP_DEFAULTS_H_

#include "shipopt/version.h"

namespace shipopt::detail {

constexpr char kVersionText[] = "shipopt " SHIPOPT_VERSION "\n";

}  // namespace shipopt::detail

#endif  // SHIPOPT_APP_DEFAULTS_H_
