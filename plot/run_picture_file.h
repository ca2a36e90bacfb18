#ifndef SHIPOPT_PLOT_RUN_PICTURE_FILE_H_
#define SHIPOPT_PLOT_RUN_PICTURE_FILE_H_

#include <string>

#include "plot/plot_target.h"
#include "plot/run_picture.h"

namespace shipopt::detail {

// A run's picture in its --plot file: the file's format and gnuplot are checked before the
// run, and the convergence and design space drawn from the result after it.
class RunPictureFile final : public RunPicture {
 public:
  std::string plan(const std::string& path) override;
  std::string draw(const ShipData& ship, const Problem& problem, Objective objective,
                   const OptimizeResult& result) override;
  std::vector<std::string> notes() const override { return notes_; }

 private:
  PlotTarget target_;
  std::vector<std::string> notes_;
};

}  // namespace shipopt::detail

#endif  // SHIPOPT_PLOT_RUN_PICTURE_FILE_H_
