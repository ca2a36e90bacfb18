#ifndef SHIPOPT_PLOT_RUN_PICTURE_H_
#define SHIPOPT_PLOT_RUN_PICTURE_H_

#include <string>
#include <vector>

#include "descent/library.h"

namespace shipopt::detail {

// The picture of a run, which a run asks for beside its text.
class RunPicture {
 public:
  virtual ~RunPicture() = default;
  // Why a picture cannot be drawn to `path`, or empty; asked before the run, so that a picture
  // that cannot be drawn costs no run and leaves no file behind.
  virtual std::string plan(const std::string& path) = 0;
  // Draws the finished run, once its own output is complete; why it could not, or empty.
  virtual std::string draw(const ShipData& ship, const Problem& problem, Objective objective,
                           const OptimizeResult& result) = 0;
  // What drawing it did beside the picture that the user should hear of (the leftover of a
  // killed run removed), once draw() has run.
  virtual std::vector<std::string> notes() const { return {}; }
};

}  // namespace shipopt::detail

#endif  // SHIPOPT_PLOT_RUN_PICTURE_H_
