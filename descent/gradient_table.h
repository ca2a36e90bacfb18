#ifndef SHIPOPT_DESCENT_GRADIENT_TABLE_H_
#define SHIPOPT_DESCENT_GRADIENT_TABLE_H_

#include <string_view>

#include "descent/gradient_source.h"
#include "descent/step_rule.h"
#include "ship/ship_data_keys.h"
#include "shipopt/options.h"

namespace shipopt::detail {

// A way of taking the derivatives: its value and its word, and the arithmetic of the run's
// gradient source.
struct GradientRow {
  GradientMethod method;
  const char* name;
  // The branching search keeps the classic differences: its ties follow their last bits.
  bool needsExactMethod;
  // The source's arithmetic in a run whose passes step by `steps`, in exact mode when
  // `certifies`.
  GradientSource::Kind (*kind)(const StepRule& steps, bool certifies);
};

// Every method, in the order its words are listed.
KeyList<GradientRow> gradientRows();
// The row of `method` or of the word `name`; nullptr when the table has none.
const GradientRow* findGradients(GradientMethod method);
const GradientRow* findGradients(std::string_view name);

}  // namespace shipopt::detail

#endif  // SHIPOPT_DESCENT_GRADIENT_TABLE_H_
