// Any bytes as ship.txt: the reader either fills the record with positive starting values or
// refuses with a message, and never reads or writes out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "descent/problem_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const shipopt::detail::ProblemRead read = shipopt::detail::readProblemText(text, "ship.txt");
  if (read.ok) {
    const shipopt::detail::Problem& problem = read.problem;
    if (problem.constraintCount < 0 || problem.constraintCount > shipopt::kConstraintCount) {
      std::abort();
    }
    for (double value : problem.design) {
      if (!(value > 0)) std::abort();
    }
  } else if (read.message.empty()) {
    std::abort();
  }
  return 0;
}
