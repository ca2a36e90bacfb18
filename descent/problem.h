#ifndef SHIPOPT_DESCENT_PROBLEM_H_
#define SHIPOPT_DESCENT_PROBLEM_H_

#include "ship/constraint_table.h"
#include "shipopt/options.h"

namespace shipopt::detail {

// One problem for the ship model is a caller's start: where the descent starts, how many of the
// constraint table's entries it uses (the first m) and how it is steered (the last four items
// of a problem file). Inside the library it goes by the name the problem file gives it.
using Problem = Start;

}  // namespace shipopt::detail

#endif  // SHIPOPT_DESCENT_PROBLEM_H_
