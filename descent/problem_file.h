#ifndef SHIPOPT_DESCENT_PROBLEM_FILE_H_
#define SHIPOPT_DESCENT_PROBLEM_FILE_H_

#include <istream>
#include <string>

#include "descent/problem.h"

namespace shipopt::detail {

// A problem file: eleven whitespace-separated numbers
//   n m   x1 x2 x3 x4   R γ ε1 ε2
// with n = 4, 0 ≤ m ≤ 14 and every starting value positive.
struct ProblemRead {
  bool ok = true;
  Problem problem;
  std::string message;  // why the file was refused, naming it and the item; empty when ok
};

ProblemRead readProblemFile(const std::string& path);
// The same from text already in memory; `name` only labels the messages.
ProblemRead readProblemText(const std::string& text, const std::string& name);
// Reads no further than the last item.
ProblemRead readProblemStream(std::istream& in, const std::string& name);

}  // namespace shipopt::detail

#endif  // SHIPOPT_DESCENT_PROBLEM_FILE_H_
