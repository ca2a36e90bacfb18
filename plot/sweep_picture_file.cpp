/*
 * Ties a sweep's figure to its output file: plan fills target_ and draw reads it, so plan comes
 * first; both return an empty string for success, and the notes are kept even when drawing fails.
 */
#include "plot/sweep_picture_file.h"

namespace shipopt::detail {

std::string SweepPictureFile::plan(const Study& study, const std::vector<CaseColumn>& columns,
                                   const SweepSettings& settings) {
  const PlotOutcome prepared = preparePlot(settings.plotPath, PlotSize{}, target_);
  if (!ok(prepared)) return "--plot: " + prepared.message;
  return figure_.plan(study, columns, settings.starts, settings.shard.count);
}

std::string SweepPictureFile::draw() {
  const PlotOutcome drawn = figure_.draw(target_);
  notes_ = drawn.notes;
  return ok(drawn) ? std::string() : drawn.message;
}

}  // namespace shipopt::detail
