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
// run on an impossible ship at status 5 within 200 passes, each change to 1e-6 relative.
constexpr double kViolationTol = 1e-6;
constexpr int kPassBudget = 200;
constexpr double kChangeRelTol = 1e-6;
// A change applied with this margin either way makes the ship possible or keeps it impossible.
constexpr double kMargin = 1e-4;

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

struct Change {
  std::string ship;
  std::string key;
  double from = 0.0;
  double to = NAN;  // none will do
};

// SciPy's changes (least_violation.py changes, changes.txt).
std::vector<Change> changes() {
  std::ifstream in(kVerdicts + "changes.txt");
  std::vector<Change> all;
  Change c;
  std::string to;
  while (in >> c.ship >> c.key >> c.from >> to) {
    c.to = to == "none" ? NAN : std::stod(to);
    all.push_back(c);
  }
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
  problem.design = start;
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
  ASSERT_EQ(7u, reference.size());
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

TEST(Verdict, EachChangeIsSciPysValueOrNoneAsSciPyFindsNone) {
  const std::vector<Change> expected = changes();
  ASSERT_FALSE(expected.empty());
  std::map<std::string, std::vector<RequirementChange>> found;
  for (const Change& c : expected) {
    SCOPED_TRACE(c.ship + " " + c.key);
    if (!found.count(c.ship)) {
      const OptimizeResult result =
          optimize(shipOf(c.ship), problemAt({264.0, 45.0, 23.2, 0.8214}),
                   exactWith(Metric::kBfgs, Objective::kCostRatio, GradientMethod::kExact));
      ASSERT_TRUE(result.verdict) << result.message;
      found[c.ship] = result.verdict->changes;
    }
    const RequirementChange* change = nullptr;
    for (const RequirementChange& candidate : found[c.ship]) {
      if (candidate.key == c.key) change = &candidate;
    }
    ASSERT_NE(nullptr, change);
    EXPECT_EQ(c.from, change->from);
    EXPECT_EQ(std::isnan(c.to), !change->possible()) << change->to;
    if (!std::isnan(c.to)) {
      EXPECT_NEAR(c.to, change->to, kChangeRelTol * std::fabs(c.to));
    }
  }
  // No key that SciPy leaves out: the bounds named are the ones the design sits on.
  std::size_t named = 0;
  for (const auto& [ship, list] : found) named += list.size();
  EXPECT_EQ(expected.size(), named);
}

// Status 0 needs a design within ε1 of every requirement; with ε1 = 1e-9 a ship missed by
// 1e-4 of one figure is not one.
TEST(Verdict, EachChangeWithAMarginMakesTheShipPossibleAndTheOppositeMarginDoesNot) {
  for (const char* name : {"f095", "constant-heavy", "draught-window"}) {
    const ShipData ship = shipOf(name);
    Problem problem = problemAt({264.0, 45.0, 23.2, 0.8214});
    problem.violationTolerance = 1e-9;
    const OptimizeOptions options =
        exactWith(Metric::kBfgs, Objective::kCostRatio, GradientMethod::kExact);
    const OptimizeResult impossible = optimize(ship, problem, options);
    ASSERT_TRUE(impossible.verdict) << impossible.message;
    int possible = 0;
    for (const RequirementChange& change : impossible.verdict->changes) {
      if (!change.possible()) continue;
      ++possible;
      const double towards = change.to < change.from ? -1.0 : 1.0;
      for (const double side : {1.0, -1.0}) {
        SCOPED_TRACE(std::string(name) + " " + change.key + (side > 0 ? " past" : " short of") +
                     " " + std::to_string(change.to));
        ShipData changed = ship;
        *figureAt(changed, change.key) = change.to * (1 + side * towards * kMargin);
        const OptimizeResult result = optimize(changed, problem, options);
        EXPECT_EQ(side > 0 ? RunEnd::kConverged : RunEnd::kInfeasible, result.end)
            << result.message;
      }
    }
    EXPECT_GE(possible, 3);
  }
}

}  // namespace

}  // namespace shipopt::detail
