#include "descent/strategies.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "descent/bfgs_metric.h"
#include "descent/descent.h"
#include "descent/method_names.h"
#include "descent/optimizer.h"

namespace shipopt::detail {
namespace {

// Options a run cannot take are refused before any evaluation, with the value named: a value
// outside its table ran as the table's first row (the branching search, the identity metric,
// central differences).
TEST(Strategies, AValueOutsideItsTableOrAMethodThatCannotServeIsRefusedNotRun) {
  struct Case {
    const char* name;
    std::function<void(OptimizeOptions&)> change;
    std::string refusal;
  };
  const Case cases[] = {
      {"method 7", [](OptimizeOptions& o) { o.method = SubproblemMethod(7); },
       "the subproblem method must be 'branching' or 'exact', not the value 7"},
      {"metric -1", [](OptimizeOptions& o) { o.metric = Metric(-1); },
       "the metric must be 'identity' or 'bfgs', not the value -1"},
      {"gradients 2",
       [](OptimizeOptions& o) {
         o.method = SubproblemMethod::kExact;
         o.gradients = GradientMethod(2);
       },
       "the gradient method must be 'central' or 'exact', not the value 2"},
      {"bfgs with branching", [](OptimizeOptions& o) { o.metric = Metric::kBfgs; },
       "the bfgs metric needs the exact subproblem method"},
      {"exact gradients with branching",
       [](OptimizeOptions& o) { o.gradients = GradientMethod::kExact; },
       "exact gradients need the exact subproblem method"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OptimizeOptions options;
    c.change(options);
    EXPECT_EQ(c.refusal, strategiesFor(options).refusal);
    const OptimizeResult r = optimize(ShipData{}, Problem{}, options);
    EXPECT_EQ(RunEnd::kSubproblemFailed, r.end);
    EXPECT_EQ(c.refusal, r.message);
    EXPECT_EQ(0, r.evaluations.objective + r.evaluations.constraints + r.evaluations.gradients);
    EXPECT_FALSE(firstSubproblem(ShipData{}, Problem{}, options));
  }
}

// The public names are the tables' words, and a value outside a table has none of them.
TEST(Strategies, NamesComeFromTheTablesAndAnUnknownValueIsNamedUnknown) {
  EXPECT_EQ(metricNames(), (std::vector<std::string>{"identity", "bfgs"}));
  EXPECT_EQ(subproblemMethodNames(), (std::vector<std::string>{"branching", "exact"}));
  EXPECT_EQ(gradientMethodNames(), (std::vector<std::string>{"central", "exact"}));
  for (const MetricRow& row : metricRows()) {
    EXPECT_EQ(metricNamed(row.name), row.metric);
    EXPECT_STREQ(metricName(row.metric), row.name);
  }
  for (const DirectionRow& row : directionRows()) {
    EXPECT_EQ(subproblemMethodNamed(row.name), row.method);
    EXPECT_STREQ(subproblemMethodName(row.method), row.name);
  }
  for (const GradientRow& row : gradientRows()) {
    EXPECT_EQ(gradientMethodNamed(row.name), row.method);
    EXPECT_STREQ(gradientMethodName(row.method), row.name);
  }
  // Each was named as its enum's first value: "branching" and "central".
  EXPECT_STREQ("unknown", subproblemMethodName(SubproblemMethod(7)));
  EXPECT_STREQ("unknown", metricName(Metric(7)));
  EXPECT_STREQ("unknown", gradientMethodName(GradientMethod(7)));
  EXPECT_FALSE(metricNamed("sr1"));
  EXPECT_FALSE(isKnown(Metric(2)));
}

// Which arithmetic the gradients take follows from the rows: differences in place only for
// the classic steps on the branching search.
TEST(Strategies, DifferencesAreTakenInPlaceOnlyByTheClassicIteration) {
  using Kind = GradientSource::Kind;
  struct Case {
    SubproblemMethod method;
    Metric metric;
    GradientMethod gradients;
    Kind kind;
  };
  const Case cases[] = {
      {SubproblemMethod::kBranching, Metric::kIdentity, GradientMethod::kCentral,
       Kind::kDifferencesInPlace},
      {SubproblemMethod::kExact, Metric::kIdentity, GradientMethod::kCentral, Kind::kDifferences},
      {SubproblemMethod::kExact, Metric::kBfgs, GradientMethod::kCentral, Kind::kDifferences},
      {SubproblemMethod::kExact, Metric::kIdentity, GradientMethod::kExact, Kind::kExact},
      {SubproblemMethod::kExact, Metric::kBfgs, GradientMethod::kExact, Kind::kExact},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(subproblemMethodName(c.method)) + " " + metricName(c.metric) + " " +
                 gradientMethodName(c.gradients));
    OptimizeOptions options;
    options.method = c.method;
    options.metric = c.metric;
    options.gradients = c.gradients;
    const StrategyChoice choice = strategiesFor(options);
    ASSERT_TRUE(choice.chosen);
    EXPECT_EQ(c.kind, choice.chosen->gradientKind());
    EXPECT_EQ(c.method == SubproblemMethod::kExact, choice.chosen->direction->certifies);
  }
}

// β of each rule, worked by hand for d = (2, 4, 0.5, 1), ‖d‖² = 21.25, γ = 0.5: the classic
// γ‖d‖² = 10.625 whatever H; the Newton γ dᵀHd, which for B₀ of the start (2, 4, 0.5, 0),
// diag(1/4, 1/16, 4, 1), is 0.5 (1 + 1 + 1 + 1) = 2, and for H = I is the classic one.
TEST(Strategies, EachStepRuleAsksItsOwnDescentOfTheTest) {
  const Design d{2.0, 4.0, 0.5, 1.0};
  const std::vector<std::vector<double>> identity = {
      {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  const std::vector<std::vector<double>> bfgs = BfgsMetric({2.0, 4.0, 0.5, 0.0}).rows();
  const double length = std::sqrt(21.25);
  EXPECT_DOUBLE_EQ(10.625, classicSteps().margin(bfgs, d, length, 0.5));
  EXPECT_EQ(2.0, newtonSteps().margin(bfgs, d, length, 0.5));
  EXPECT_EQ(10.625, newtonSteps().margin(identity, d, length, 0.5));
  EXPECT_EQ(&findMetric(Metric::kIdentity)->steps, &classicSteps());
  EXPECT_EQ(&findMetric(Metric::kBfgs)->steps, &newtonSteps());
}

}  // namespace
}  // namespace shipopt::detail
