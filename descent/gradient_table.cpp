#include "descent/gradient_table.h"

#include <iterator>

#include "descent/table_lookup.h"

namespace shipopt::detail {

namespace {

// The classic iteration takes its differences in place, so that its runs stay the classic
// runs: its steps take the values at x again after them. Exact mode keeps its designs within
// their bounds, which the round-off of differences in place would carry a design on a bound
// past; it takes them on copies, whatever its steps.
GradientSource::Kind differences(const StepRule& steps, bool certifies) {
  return steps.retakesValues && !certifies ? GradientSource::Kind::kDifferencesInPlace
                                           : GradientSource::Kind::kDifferences;
}

GradientSource::Kind exact(const StepRule&, bool) { return GradientSource::Kind::kExact; }

}  // namespace

KeyList<GradientRow> gradientRows() {
  static const GradientRow rows[] = {
      {GradientMethod::kCentral, "central", false, differences},
      {GradientMethod::kExact, "exact", true, exact},
  };
  return {std::begin(rows), std::end(rows)};
}

const GradientRow* findGradients(GradientMethod method) {
  return rowWith(gradientRows(), &GradientRow::method, method);
}

const GradientRow* findGradients(std::string_view name) { return rowNamed(gradientRows(), name); }

}  // namespace shipopt::detail
