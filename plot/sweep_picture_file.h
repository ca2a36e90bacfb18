#ifndef SHIPOPT_PLOT_SWEEP_PICTURE_FILE_H_
#define SHIPOPT_PLOT_SWEEP_PICTURE_FILE_H_

#include <string>
#include <vector>

#include "plot/plot_target.h"
#include "plot/sweep_plot.h"
#include "study/sweep.h"

namespace shipopt::detail {

// A sweep's picture in its --plot file: the file's format and gnuplot are checked with the
// study's figure before any case runs, and the figure is drawn once the last row is written.
class SweepPictureFile final : public SweepPicture {
 public:
  std::string plan(const Study& study, const std::vector<CaseColumn>& columns,
                   const SweepSettings& settings) override;
  void record(const Case& c, const CaseOutcome& outcome) override { figure_.record(c, outcome); }
  std::string draw() override;
  std::vector<std::string> notes() const override { return notes_; }

 private:
  SweepFigure figure_;
  PlotTarget target_;
  std::vector<std::string> notes_;
};

}  // namespace shipopt::detail

#endif  // SHIPOPT_PLOT_SWEEP_PICTURE_FILE_H_
