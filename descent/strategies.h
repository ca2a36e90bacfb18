#ifndef SHIPOPT_DESCENT_STRATEGIES_H_
#define SHIPOPT_DESCENT_STRATEGIES_H_

#include <optional>
#include <string>

#include "descent/direction_table.h"
#include "descent/gradient_source.h"
#include "descent/gradient_table.h"
#include "descent/metric_table.h"
#include "descent/options.h"

namespace shipopt::detail {

// A run's strategies, each the row of its table that the options name: what H is and how a
// pass steps along d (the metric's row), how each subproblem is solved, and where the
// gradients come from. Never empty once chosen.
struct Strategies {
  const MetricRow* metric = nullptr;
  const DirectionRow* direction = nullptr;
  const GradientRow* gradients = nullptr;

  // The gradient source's arithmetic for this metric's steps and this method.
  GradientSource::Kind gradientKind() const {
    return gradients->kind(metric->steps, direction->certifies);
  }
};

// The rows the options name, or why they make no run.
struct StrategyChoice {
  std::optional<Strategies> chosen;
  // When none is chosen: a value outside its table, or a metric or gradients that the method
  // cannot serve.
  std::string refusal;
};

StrategyChoice strategiesFor(const OptimizeOptions& options);

}  // namespace shipopt::detail

#endif  // SHIPOPT_DESCENT_STRATEGIES_H_
