#ifndef SHIPOPT_APP_OPTION_CHECKS_H_
#define SHIPOPT_APP_OPTION_CHECKS_H_

#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <vector>

#include "shipopt/constraints.h"
#include "shipopt/options.h"

namespace shipopt::detail {

// Checks that the run's and the sweep's option declarations share, so that the same mistake
// gets the same message whichever command it is made in.

// A value out of a fixed list, with the message that names the list.
CLI::Validator oneOf(std::vector<std::string> names);

// A count written in decimal digits alone, from 1 to the largest int; 0 when it is not one.
int positiveCount(const std::string& text);

// A whole number from 1 up, as positiveCount reads it.
CLI::Validator passCountCheck();

// A number option's value as a number, or none when it is no finite number, is empty or has
// a blank at either end: a value given on the command line is taken as it was typed, not
// trimmed as a cell of a CSV file is, so that every number option refuses "" and " 1" alike.
std::optional<double> optionNumber(const std::string& text);
// The same for a whole number from 0 up that fits an int.
std::optional<int> optionCount(const std::string& text);

// "unknown argument 'ARG'", and for what looks like an option the closest of `app`'s own:
// "unknown argument '--metic=bfgs'; did you mean '--metric'?".
std::string unknownArgument(const std::string& arg, const CLI::App& app);

// --start's L,B,D,Cb into `design`: why it is not four positive numbers, or empty.
std::string readStartDesign(const std::string& text, Design& design);

// A combination of --qp, --metric and --gradients that cannot run, as the options name it:
// "--metric=bfgs needs --qp=exact".
std::string conflictUsage(const Conflict& conflict);

// Refuses an empty file name, which would otherwise mean the working directory or nothing.
CLI::Validator fileNameCheck();

}  // namespace shipopt::detail

#endif  // SHIPOPT_APP_OPTION_CHECKS_H_
