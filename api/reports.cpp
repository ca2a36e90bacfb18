#include <ostream>

#include "descent/objective_function.h"
#include "report/designer_report.h"
#include "report/run_record.h"
#include "report/run_report.h"
#include "shipopt/shipopt.h"

namespace shipopt {

// Both reports are written from the record behind the result, whose inputs name the ship and
// the objective they were run with, so a caller hands in the result alone.
void writeRunReport(const Result& result, std::ostream& out) {
  if (!result.record) return;
  const detail::RunInputs& inputs = result.record->inputs;
  detail::writeRunReport(result.record->result, inputs.ship, inputs.shipName, out,
                         detail::showsServiceYear(inputs.ship, inputs.options.objective));
}

void writeDesignerReport(const Result& result, std::ostream& out, bool allFigures) {
  if (!result.record) return;
  const detail::RunInputs& inputs = result.record->inputs;
  detail::writeDesignerReport(result.record->result, inputs.ship, inputs.shipName, allFigures,
                              out, detail::showsServiceYear(inputs.ship, inputs.options.objective));
}

}  // namespace shipopt
