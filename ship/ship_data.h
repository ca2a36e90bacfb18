#ifndef SHIPOPT_SHIP_SHIP_DATA_H_
#define SHIPOPT_SHIP_SHIP_DATA_H_

// The records are the library's public ones: a caller fills them in directly.
#include "shipopt/ship_data.h"

#endif  // SHIPOPT_SHIP_SHIP_DATA_H_
