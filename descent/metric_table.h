#ifndef SHIPOPT_DESCENT_METRIC_TABLE_H_
#define SHIPOPT_DESCENT_METRIC_TABLE_H_

#include <memory>
#include <string_view>

#include "descent/descent_metric.h"
#include "descent/step_rule.h"
#include "ship/ship_data_keys.h"
#include "shipopt/options.h"

namespace shipopt::detail {

// A metric the descent can run: its value and its word (the command line's, the results'),
// what the loop must know of it, and how a run makes it. A metric is one class and one row.
struct MetricRow {
  Metric metric;
  const char* name;
  // learn() changes H, so that the loop keeps the last step's design, gradients and
  // multipliers for it, and a step that leaves x as it was starts H again.
  bool learns;
  // The branching search serves the classic iteration alone: its ties follow the last bits
  // of the classic differences.
  bool needsExactMethod;
  const StepRule& steps;
  // H₀ of a run from `start`.
  std::unique_ptr<DescentMetric> (*make)(const Design& start);
};

// Every metric, in the order its words are listed.
KeyList<MetricRow> metricRows();
// The row of `metric` or of the word `name`; nullptr when the table has none.
const MetricRow* findMetric(Metric metric);
const MetricRow* findMetric(std::string_view name);

}  // namespace shipopt::detail

#endif  // SHIPOPT_DESCENT_METRIC_TABLE_H_
