/*
 * Turns the numbers of a problem into a Problem, or into a message saying which item was refused
 * and why. The file and text readers only prepare a stream and hand it to readProblemStream, which
 * does the parsing and checking. One scanner walks the stream forward, so items have to be asked
 * for in the order they are written, and the first bad one ends the read. A refusal comes back in
 * the result, with ok false.
 */
#include "descent/problem_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "format/formatted_stream.h"
#include "format/printable_text.h"
#include "descent/number_scanner.h"

namespace shipopt::detail {

namespace {

// A read error has to be handled before this is called, as refuseItem does: here it would fall
// into the default and be reported as not a number.
std::string describeNumber(NumberScanner::Status status, const std::string& item) {
  switch (status) {
    case NumberScanner::Status::kEnd:
      return "the file ends before the " + item;
    case NumberScanner::Status::kOutOfRange:
      return item + " is out of range";
    default:
      return item + " is not a number";
  }
}

}  // namespace

ProblemRead readProblemFile(const std::string& path) {
  // The open would read the name only up to the zero byte: another file than the one named.
  // The message escapes it, since as a C string it would end there.
  if (path.find('\0') != std::string::npos) {
    ProblemRead read;
    read.ok = false;
    read.message = "cannot open " + printableText(path) + ": a file name cannot hold a zero byte";
    return read;
  }
  std::ifstream file(path, std::ios::in | std::ios::binary);
  if (!file) {
    // Copied at once, because building the message may allocate and so overwrite errno.
    const int error = errno;
    ProblemRead read;
    read.ok = false;
    read.message = "cannot open " + path + ": " + std::strerror(error);
    return read;
  }
  // A folder opens, but its read fails in a way the stream does not pass on.
  struct stat info;
  if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    ProblemRead read;
    read.ok = false;
    // EISDIR is named directly: the stat succeeded, so errno holds no cause to report.
    read.message = "cannot read " + path + ": " + std::strerror(EISDIR);
    return read;
  }
  // Read as a stream: nothing past the last item is ever read.
  return readProblemStream(file, path);
}

ProblemRead readProblemText(const std::string& text, const std::string& name) {
  std::istringstream in(text);
  return readProblemStream(in, name);
}

ProblemRead readProblemStream(std::istream& in, const std::string& name) {
  NumberScanner scanner(in);
  scanner.skipByteOrderMark();
  ProblemRead read;
  // Resets the problem so that no half-read one leaves here: a refusal at starting value 3 returns
  // a default Problem, not one with two values filled in.
  const auto refuseWith = [&read](const std::string& message) {
    read.ok = false;
    read.problem = Problem{};
    read.message = message;
    return read;
  };
  const auto refuse = [&](const std::string& why) { return refuseWith(name + ": " + why); };
  // A read error is the stream's failure rather than the item's, so its message gives the system's
  // reason and leaves the item out.
  const auto refuseItem = [&](NumberScanner::Status status, const std::string& item) {
    if (status == NumberScanner::Status::kReadError) {
      return refuseWith("cannot read " + name + ": " + std::strerror(scanner.error()));
    }
    return refuse(describeNumber(status, item));
  };
  Problem& problem = read.problem;

  int numVars = 0;
  NumberScanner::Status status = scanner.readInteger(numVars, true);
  if (status != NumberScanner::Status::kOk) {
    return refuseItem(status, "design variable count");
  }
  status = scanner.readInteger(problem.constraintCount, true);
  if (status != NumberScanner::Status::kOk) {
    return refuseItem(status, "constraint count");
  }
  // Judged only after both counts are read: with n = 5 and a constraint count that is not a
  // number, the message is about the constraint count.
  if (numVars != kDesignVariables) {
    return refuse("the design variable count must be " + std::to_string(kDesignVariables) +
                  ", not " + std::to_string(numVars));
  }
  if (problem.constraintCount < 0 || problem.constraintCount > kConstraintCount) {
    return refuse("the constraint count must be between 0 and " +
                  std::to_string(kConstraintCount) + ", not " +
                  std::to_string(problem.constraintCount));
  }

  for (int i = 0; i < kDesignVariables; ++i) {
    const std::string item = "starting value " + std::to_string(i + 1);
    status = scanner.readReal(problem.design[i], true);
    if (status != NumberScanner::Status::kOk) return refuseItem(status, item);
    // Written as a negation so that a NaN, which fails every comparison, is refused along with
    // zero and negative values.
    if (!(problem.design[i] > 0)) {
      return refuse(item + " must be positive, not " +
                    FormattedStream::formatDouble(problem.design[i], false, false,
                                                  FormattedStream::kDefaultPrecision));
    }
  }

  const struct {
    double* target;
    const char* item;
  } items[] = {{&problem.penalty, "initial penalty"},
               {&problem.gamma, "descent factor gamma"},
               {&problem.violationTolerance, "violation tolerance"},
               {&problem.directionTolerance, "direction tolerance"}};
  // Taken from the table's length, so an item added at its end becomes the last one without a
  // change to the loop.
  const int lastItem = static_cast<int>(std::size(items)) - 1;
  for (int s = 0; s <= lastItem; ++s) {
    // Whatever follows the last item is never read.
    status = scanner.readReal(*items[s].target, s != lastItem);
    if (status != NumberScanner::Status::kOk) return refuseItem(status, items[s].item);
  }
  return read;
}

}  // namespace shipopt::detail
