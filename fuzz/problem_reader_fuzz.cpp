// Any bytes as ship.txt: the reader either fills the record with positive starting values or
// refuses with a message, and never reads or writes out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "optimizer/optimizer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::ostringstream sink;
  FormattedStream out(sink);
  Optimizer optimizer(out);
  optimizer.dumpPath.clear();
  const ReadResult result = optimizer.readProblemText(text, "ship.txt");
  if (result.ok) {
    if (optimizer.numVars != kModelVariables) std::abort();
    if (optimizer.numCons < 0 || optimizer.numCons > kModelConstraints) std::abort();
    for (double value : optimizer.design) {
      if (!(value > 0)) std::abort();
    }
  } else if (result.message.empty()) {
    std::abort();
  }
  return 0;
}
