// Any bytes as ship.txt, then the whole iteration with small search limits and a bounded
// number of passes, so that every input finishes quickly. Looks for crashes, leaks and
// undefined behaviour anywhere between the reader and the final report.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "optimizer/optimizer.h"

namespace {

constexpr int kFuzzMaxMatrices = 2000;
constexpr int kFuzzMaxGenerations = 50;
constexpr int kFuzzMaxPasses = 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::ostringstream sink;
  FormattedStream out(sink);
  Optimizer optimizer(out);
  optimizer.dumpPath.clear();
  optimizer.searchLimits.maxMatrices = kFuzzMaxMatrices;
  optimizer.searchLimits.maxGenerations = kFuzzMaxGenerations;
  optimizer.maxPasses = kFuzzMaxPasses;
  if (!optimizer.readProblemText(text, "ship.txt").ok) return 0;
  optimizer.optimize();
  return 0;
}
