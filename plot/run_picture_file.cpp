/*
 * Splits drawing into two steps that share target_: plan() hands it to preparePlot before the run,
 * and draw() renders the finished result to it, so plan() has to come first.
 */
#include "plot/run_picture_file.h"

#include "plot/run_plot.h"

namespace shipopt::detail {

std::string RunPictureFile::plan(const std::string& path) {
  const PlotOutcome prepared = preparePlot(path, PlotSize{}, target_);
  return ok(prepared) ? std::string() : prepared.message;
}

std::string RunPictureFile::draw(const ShipData& ship, const Problem& problem,
                                 Objective objective, const OptimizeResult& result) {
  const PlotOutcome drawn =
      drawFigure(target_, runFigureOf(ShipModel(ship), problem, objective, result));
  // Stored before the outcome is tested, so notes() has them after a failed drawing too; each draw
  // replaces the previous notes.
  notes_ = drawn.notes;
  return ok(drawn) ? std::string() : drawn.message;
}

}  // namespace shipopt::detail
