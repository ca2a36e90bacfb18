#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "descent/optimizer.h"
#include "ship/ship_data_file.h"

namespace shipopt::detail {

namespace {

const std::string kRescue = std::string(SHIPOPT_FIXTURES) + "/rescue/";

// The goals: 1e-5 relative in the objective, 1e-4 in the design.
constexpr double kObjectiveRelTol = 1e-5;
constexpr double kDesignRelTol = 1e-4;

ShipData shipOf(const std::string& name) {
  const ShipDataLoad load = loadShipDataFile(kRescue + name + ".toml");
  EXPECT_TRUE(load.ok) << load.message;
  return load.data;
}

Problem problemAt(const Design& start) {
  Problem problem;
  problem.design = start;
  return problem;
}

OptimizeOptions exactWith(Metric metric, Objective objective) {
  OptimizeOptions options;
  options.method = SubproblemMethod::kExact;
  options.metric = metric;
  options.objective = objective;
  options.maxPasses = 10000;
  return options;
}

void expectNearRelative(double expected, double actual, double tolerance) {
  EXPECT_NEAR(expected, actual, tolerance * std::fabs(expected));
}

bool anyPass(const OptimizeResult& result, bool PassRecord::*flag) {
  for (const PassRecord& record : result.history) {
    if (record.*flag) return true;
  }
  return false;
}

// The three ships that ended with status 3 before the rescue, from the issue, and the optima
// SciPy's SLSQP finds on the same model (reference.py beside the fixtures, reference.txt).
// With the bounds as bounds on the step, the inconsistent start's first subproblem has a common
// point (its linearised upper length bound no longer stops short of the bound), and the
// lost-curvature ship's path keeps its metric positive definite: only the small ship, whose
// start lies outside its bounds, still needs the elastic subproblem.
TEST(Rescue, TheThreeFailingShipsReachTheirOptimaWithTheQuasiNewtonMetric) {
  const struct {
    const char* name;
    Design start;
    Objective objective;
    double value;
    Design optimum;
    bool elastic;    // a pass needs the elastic subproblem
    bool restarted;  // the metric restarts
  } cases[] = {
      {"inconsistent-start",
       {231.9604, 42.92, 21.7977, 0.8519},
       Objective::kCostRatio,
       3.80623174414,
       {284.4, 42.92, 22.64135411, 0.8210460415},
       false,
       false},
      {"inconsistent-start",
       {231.9604, 42.92, 21.7977, 0.8519},
       Objective::kBuildingCost,
       1.03354152604,
       {284.108193, 42.92, 22.11165931, 0.8210460415},
       false,
       false},
      {"small-ship",
       {264, 45, 23.2, 0.8214},
       Objective::kCostRatio,
       6.06279561719,
       {171.93, 27.24, 14.9750654, 0.8503115373},
       true,
       false},
      {"small-ship",
       {264, 45, 23.2, 0.8214},
       Objective::kBuildingCost,
       0.474737151343,
       {171.8241945, 27.24, 14.78992841, 0.8503115373},
       true,
       false},
      {"lost-curvature",
       {184.8092, 33.0101, 18.0762, 0.7714},
       Objective::kCostRatio,
       5.61476611782,
       {202.5, 32.99373238, 18.54, 0.8458391745},
       false,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + objectiveName(c.objective));
    const OptimizeResult result =
        optimize(shipOf(c.name), problemAt(c.start), exactWith(Metric::kBfgs, c.objective));
    EXPECT_EQ(RunEnd::kConverged, result.end) << result.message;
    EXPECT_TRUE(result.converged);
    expectNearRelative(c.value, result.objective, kObjectiveRelTol);
    for (int i = 0; i < kDesignVariables; ++i) {
      expectNearRelative(c.optimum[i], result.design[i], kDesignRelTol);
    }
    EXPECT_EQ(c.elastic, anyPass(result, &PassRecord::elastic));
    EXPECT_EQ(c.restarted, anyPass(result, &PassRecord::metricRestarted));
  }
}

// The built-in ship asked to carry 175 000 t: SciPy's least ℓ∞ violation of the requirements
// within the bounds is 0.0122837 at (284, 45, 24.20040171, 0.8563584486) (reference.txt).
TEST(Rescue, AnImpossibleShipEndsAtItsLeastViolationInEitherMetric) {
  const Design leastViolation{284, 45, 24.20040171, 0.8563584486};
  for (const Metric metric : {Metric::kIdentity, Metric::kBfgs}) {
    SCOPED_TRACE(metricName(metric));
    // The elastic iteration ends once its direction is shorter than ε2, within what such a step
    // changes of the least violation: with 1e-3 the bfgs path now meets that test a pass
    // early, 0.23 % above it, so the direction is held to 1e-4 here.
    Problem problem = problemAt({264, 45, 23.2, 0.8214});
    problem.directionTolerance = 1e-4;
    const OptimizeResult result =
        optimize(shipOf("impossible"), problem, exactWith(metric, Objective::kCostRatio));
    ASSERT_EQ(RunEnd::kInfeasible, result.end) << result.message;
    EXPECT_FALSE(result.converged);
    for (int i = 0; i < kDesignVariables; ++i) {
      expectNearRelative(leastViolation[i], result.design[i], kDesignRelTol);
    }
    expectNearRelative(0.0122837278474, maxViolation(result.constraints, 14), 1e-4);
    // Every pass is elastic, at ρ = 100 max(R, 1) = 100 from the start's R = 1. Its multipliers
    // sum to ρ (1 + t) with t the least violation, and lift R to that, not beyond: a price taken
    // afresh from R at each pass would lift it a hundredfold per pass.
    const double price = 100.0;
    for (const PassRecord& record : result.history) {
      EXPECT_TRUE(record.elastic);
      EXPECT_LE(record.penalty, 2 * price) << "pass " << record.pass;
    }
    // The weight balance, freeboard and block coefficient are each short by the least
    // violation, with length and breadth on their bounds: 0.0122837 of the displacement
    // ρ k Δ-factor T L B Cb, of the depth 24.2 m, of the block coefficient 0.85636. Each
    // change alone is SciPy's (tests/fixtures/verdicts/changes.txt, constant-heavy), rounded
    // to the side on which it will do.
    EXPECT_EQ(
        "no feasible design: the weight balance is short by 2 370 t of displacement; the "
        "freeboard is short by 0.297 m; the block coefficient is 0.0105 above its limit 0.846 "
        "for 13.5 knots; the design of least violation sits at length 284 m (its upper "
        "bound), breadth 45 m (fixed by its bounds); possible with a deadweight of at most "
        "170 147 t, a service speed of at most 6.002 knots, a draught of at least 17.66 m, a "
        "length bound of at least 292.6 m or a breadth bound of at least 46.23 m",
        result.message);
  }
}

struct Variant {
  std::string id;
  Objective objective = Objective::kCostRatio;
  int status = 0;
  double value = 0.0;  // the optimum, or the least violation of an impossible ship
  Design design{};
  Design start{};
  ShipData ship;
};

std::vector<Variant> readVariants() {
  std::ifstream in(kRescue + "variants.txt");
  std::vector<Variant> variants;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    Variant v;
    std::string objective;
    fields >> v.id >> objective >> v.status >> v.value;
    v.objective = objective == "ratio" ? Objective::kCostRatio : Objective::kBuildingCost;
    for (double& x : v.design) fields >> x;
    for (double& x : v.start) fields >> x;
    for (std::string key; fields >> key;) {
      const std::string::size_type equals = key.find('=');
      std::string why;
      EXPECT_TRUE(
          setShipDataValue(v.ship, key.substr(0, equals), std::stod(key.substr(equals + 1)), why))
          << v.id << ": " << why;
    }
    variants.push_back(v);
  }
  return variants;
}

// Thirty ships drawn with a fixed seed by reference.py (variants.txt): deadweight 30 000 to
// 300 000 t, capacity in proportion, speed 11 to 17 kn, cost rates within 50 %, bounds scaled
// to the ship, either objective; every sixth is made impossible. Their optima and verdicts
// are SciPy's (from the variant's start and eight spread ones), and each run here starts from
// the variant's start, the default one and two more spread over the bounds.
TEST(Rescue, HeldOutShipsReachTheOptimumOrTheVerdict) {
  const std::vector<Variant> variants = readVariants();
  ASSERT_FALSE(variants.empty());
  for (const Variant& v : variants) {
    // The variant's own start, the default one and two more spread over its bounds.
    std::vector<Design> starts{v.start, Problem{}.design};
    const DesignBounds& b = v.ship.bounds;
    for (const double share : {0.25, 0.75}) {
      Design start{};
      const Bound* bounds[] = {&b.length, &b.breadth, &b.depth, &b.blockCoefficient};
      for (int i = 0; i < kDesignVariables; ++i) {
        start[i] = bounds[i]->lower + share * (bounds[i]->upper - bounds[i]->lower);
      }
      starts.push_back(start);
    }
    for (const Design& start : starts) {
      SCOPED_TRACE(v.id + " from " + std::to_string(start[0]) + " " + std::to_string(start[3]));
      const OptimizeResult result =
          optimize(v.ship, problemAt(start), exactWith(Metric::kBfgs, v.objective));
      if (v.status == 5) {
        EXPECT_EQ(RunEnd::kInfeasible, result.end) << result.message;
        continue;
      }
      ASSERT_EQ(RunEnd::kConverged, result.end) << result.message;
      expectNearRelative(v.value, result.objective, kObjectiveRelTol);
      for (int i = 0; i < kDesignVariables; ++i) {
        expectNearRelative(v.design[i], result.design[i], kDesignRelTol);
      }
    }
  }
}

}  // namespace

}  // namespace shipopt::detail
