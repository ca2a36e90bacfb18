#include "report/classic_text.h"

#include <string>

namespace shipopt::detail {

namespace {

// The building cost is reported only when the bounds take part (more than six constraints).
constexpr int kReportConstraintThreshold = 6;
// Final report: fixed, point shown, four decimals; a pending width of 10 pads its first line.
constexpr int kReportPrecision = 4;
constexpr int kReportWidth = 10;

}  // namespace

void ClassicText::writeDesign(const Design& design) {
  for (int i = 0; i < kDesignVariables; ++i) {
    out_->write("x[").write(i).write("] = ").write(design[i]).endLine();
  }
}

void ClassicText::writePass(const PassInfo& record) {
  out_->write("\n").write(std::string(passHeaderText(encoding_))).write("\n");
  writeDesign(record.design);
  out_->write("Descent Function = ").write(record.descentFunction).endLine();
}

void ClassicText::writeEnd(const OptimizeResult& result) {
  if (result.end == RunEnd::kGaveUp) {
    out_->write("Number of Matix = ").write(result.matrixCount).endLine();
    out_->write(std::string(noSolutionText(encoding_))).write("\n").endLine();
    return;
  }
  if (result.constraintCount > kReportConstraintThreshold) {
    out_->setFixed(true).setShowPoint(true).setPrecision(kReportPrecision);
    out_->setWidth(kReportWidth).endLine();
    out_->write("Building Cost = ").write(result.cost.building()).endLine();
  }
  writeDesign(result.design);
}

}  // namespace shipopt::detail
