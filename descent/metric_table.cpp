/*
 * Keeps the metrics in one static table and finds a row by enum value or by word.
 */
#include "descent/metric_table.h"

#include <iterator>

#include "descent/bfgs_metric.h"
#include "descent/table_lookup.h"

namespace shipopt::detail {

namespace {

// Ignores the start so that it has the same signature as madeAt() and fits the row's make pointer.
template <class Concrete>
std::unique_ptr<DescentMetric> made(const Design&) {
  return std::make_unique<Concrete>();
}

template <class Concrete>
std::unique_ptr<DescentMetric> madeAt(const Design& start) {
  return std::make_unique<Concrete>(start);
}

}  // namespace

KeyList<MetricRow> metricRows() {
  // Static because findMetric() hands out pointers to these rows, which must outlive the call.
  static const MetricRow rows[] = {
      {Metric::kIdentity, "identity", false, false, classicSteps(), made<IdentityMetric>},
      {Metric::kBfgs, "bfgs", true, true, newtonSteps(), madeAt<BfgsMetric>},
  };
  return {std::begin(rows), std::end(rows)};
}

const MetricRow* findMetric(Metric metric) {
  return rowWith(metricRows(), &MetricRow::metric, metric);
}

const MetricRow* findMetric(std::string_view name) { return rowNamed(metricRows(), name); }

}  // namespace shipopt::detail
