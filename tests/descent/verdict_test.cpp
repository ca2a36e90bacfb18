#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "descent/optimizer.h"
#include "shipopt/options.h"
#include "ship/ship_data_file.h"
#include "ship/ship_data_keys.h"

namespace shipopt::detail {

namespace {

const std::string kVerdicts = std::string(SHIPOPT_FIXTURES) + "/verdicts/";

// The goals: the least violation within 1e-6 of an independent min–max solve, every
// run on an impossible ship at status 5 within 200 passes.
constexpr double kViolationTol = 1e-6;
constexpr int kPassBudget = 200;

ShipData shipOf(const std::string& name) {
  const ShipDataLoad load = loadShipDataFile(kVerdicts + name + ".toml");
  EXPECT_TRUE(load.ok) << load.message;
  return load.data;
}

// SciPy's least violations (least_violation.py beside the fixtures, least_violation.txt).
std::map<std::string, double> leastViolations() {
  std::ifstream in(kVerdicts + "least_violation.txt");
  std::map<std::string, double> all;
  std::string name;
  double violation = 0.0;
  Design x{};
  while (in >> name >> violation >> x[0] >> x[1] >> x[2] >> x[3]) all[name] = violation;
  return all;
}

OptimizeOptions exactWith(Metric metric, Objective objective, GradientMethod gradients) {
  OptimizeOptions options;
  options.method = SubproblemMethod::kExact;
  options.metric = metric;
  options.objective = objective;
  options.gradients = gradients;
  options.maxPasses = 10000;
  return options;
}

Problem problemAt(const Design& start) {
  Problem problem;
  problem.start = start;
  return problem;
}

bool withinBounds(const ShipData& data, const Design& x) {
  const DesignBounds& b = data.bounds;
  const Bound* bounds[] = {&b.length, &b.breadth, &b.depth, &b.blockCoefficient};
  for (int i = 0; i < kDesignVariables; ++i) {
    if (!(x[i] >= bounds[i]->lower && x[i] <= bounds[i]->upper)) return false;
  }
  return true;
}

// Before, these ships ended with status 3 from some starts, or with verdicts that differed by
// start and objective (F095: 353 t short with the ratio objective, 143 t with the building
// cost) and missed the least violation by up to 146 %.
TEST(Verdict, EveryRunOnAnImpossibleShipEndsWithTheSameLeastViolationWithinItsPassBudget) {
  const std::map<std::string, double> reference = leastViolations();
  ASSERT_EQ(6u, reference.size());
  const Design starts[] = {{264.0, 45.0, 23.2, 0.8214},
                           {250.0, 45.0, 20.0, 0.5},
                           {147.20486398724742, 28.32, 14.466513678392488, 0.8518696409732258},
                           {300.0, 50.0, 30.0, 0.95}};
  for (const auto& [name, violation] : reference) {
    const ShipData ship = shipOf(name);
    std::string first;
    for (const Design& start : starts) {
      for (const Objective objective : {Objective::kCostRatio, Objective::kBuildingCost}) {
        for (const Metric metric : {Metric::kIdentity, Metric::kBfgs}) {
          for (const GradientMethod gradients : {GradientMethod::kCentral, GradientMethod::kExact}) {
            SCOPED_TRACE(name + " from L " + std::to_string(start[0]) + ", " +
                         objectiveName(objective) + ", " + metricName(metric) + ", " +
                         gradientMethodName(gradients));
            const OptimizeResult result =
                optimize(ship, problemAt(start), exactWith(metric, objective, gradients));
            ASSERT_EQ(RunEnd::kInfeasible, result.end) << result.message;
            EXPECT_LE(result.passes, kPassBudget);
            ASSERT_TRUE(result.verdict);
            EXPECT_NEAR(violation, result.verdict->leastViolation, kViolationTol);
            EXPECT_EQ(result.verdict->design, result.design);
            EXPECT_TRUE(withinBounds(ship, result.design));
            // The same verdict, word for word and figure for figure.
            if (first.empty()) first = result.message;
            EXPECT_EQ(first, result.message);
          }
        }
      }
    }
  }
}

}  // namespace

}  // namespace shipopt::detail
