#include "descent/polish.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "descent/constants.h"
#include "descent/design_box.h"
#include "descent/optimizer.h"
#include "ship/ship_data_file.h"

namespace shipopt::detail {
namespace {

const std::string kOptima = std::string(SHIPOPT_FIXTURES) + "/certified-optima/";

ShipData shipFrom(const std::string& path) {
  const ShipDataLoad load = loadShipDataFile(path);
  EXPECT_TRUE(load.ok) << load.message;
  return load.data;
}

Design designFrom(const std::string& text) {
  std::istringstream in(text);
  Design x{};
  for (double& v : x) in >> v;
  return x;
}

std::string fileText(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

OptimizeOptions exactMode(Metric metric, GradientMethod gradients, Objective objective) {
  OptimizeOptions options;
  options.method = SubproblemMethod::kExact;
  options.metric = metric;
  options.gradients = gradients;
  options.objective = objective;
  options.maxPasses = 10000;  // exact mode's own limit
  return options;
}

// One line of reference.txt: SciPy's optimum of a ship for an objective, refined to its KKT
// point (reference.py beside the fixtures says how).
struct Optimum {
  std::string ship;
  Objective objective;
  Design x{};
};

std::vector<Optimum> referenceOptima() {
  std::vector<Optimum> optima;
  std::istringstream lines(fileText(kOptima + "reference.txt"));
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream in(line);
    Optimum o;
    std::string objective;
    double value = 0.0;
    in >> o.ship >> objective >> value;
    for (double& v : o.x) in >> v;
    o.objective = objective == "ratio" ? Objective::kCostRatio : Objective::kBuildingCost;
    optima.push_back(o);
  }
  return optima;
}

// Held-out-style ships (the admiralty law, either Froude length, a fixed breadth), each from its
// own start and three spread ones, by either metric, with central or exact derivatives and the
// default tolerances. A run that ends with status 0 must be SciPy's optimum to 1e-8 with every
// constraint within 1e-9, and every design after the first pass within its bounds. The bfgs
// metric certifies every one; the identity metric, whose slow descent meets the convergence
// test percents away on some of them, may end as a stall instead, never as an optimum there.
TEST(Polish, CertifiedRunsAreTheIndependentOptimum) {
  const std::vector<Optimum> optima = referenceOptima();
  ASSERT_EQ(12u, optima.size());
  int bfgsRuns = 0;
  int certified = 0;
  for (const Optimum& o : optima) {
    const ShipData ship = shipFrom(kOptima + o.ship + ".toml");
    const DesignBox box(ship, kConstraintCount);
    const DesignBounds& b = ship.bounds;
    const Design own = designFrom(fileText(kOptima + o.ship + ".start"));
    // A quarter and three quarters of each range, and the middle.
    const auto within = [&b](double t) {
      return Design{b.length.lower + t * (b.length.upper - b.length.lower),
                    b.breadth.lower + t * (b.breadth.upper - b.breadth.lower),
                    b.depth.lower + t * (b.depth.upper - b.depth.lower),
                    b.blockCoefficient.lower +
                        t * (b.blockCoefficient.upper - b.blockCoefficient.lower)};
    };
    for (const Design& start : {own, within(0.25), within(0.5), within(0.75)}) {
      for (Metric metric : {Metric::kIdentity, Metric::kBfgs}) {
        for (GradientMethod gradients : {GradientMethod::kCentral, GradientMethod::kExact}) {
          SCOPED_TRACE(o.ship + " " + objectiveName(o.objective) + " " + metricName(metric) +
                       " " + gradientMethodName(gradients) + " from " +
                       std::to_string(start[0]) + " " + std::to_string(start[2]));
          Problem problem;
          problem.design = start;
          const OptimizeResult r =
              optimize(ship, problem, exactMode(metric, gradients, o.objective));
          for (const PassRecord& record : r.history) EXPECT_TRUE(box.contains(record.design));
          if (metric == Metric::kBfgs) {
            ++bfgsRuns;
            EXPECT_EQ(RunEnd::kConverged, r.end) << r.message;
          } else {
            EXPECT_TRUE(r.end == RunEnd::kConverged || r.end == RunEnd::kStalled) << r.message;
          }
          if (r.end != RunEnd::kConverged) continue;
          ++certified;
          ASSERT_TRUE(r.polish && r.polish->polished);
          EXPECT_LE(reportedViolation(r.constraints, kConstraintCount), kCertifiedViolation);
          for (int i = 0; i < kDesignVariables; ++i) {
            EXPECT_NEAR(o.x[i], r.design[i], 1e-8 * o.x[i]) << i;
          }
        }
      }
    }
  }
  EXPECT_EQ(12 * 4 * 2, bfgsRuns);
  EXPECT_LE(bfgsRuns, certified);
}

// The ship of 81 000 t on a fixed breadth converged at a largest violation of 0.00093
// (three constraints violated, a building cost below zero per tonne); no design of its bounds
// meets its requirements. Whether the polish refuses the point or the feasibility problem
// answers first, the run is no optimum: it ends with the verdict, 86.1 t of displacement
// short at the design of least violation, whose largest violation 0.000931 SciPy's min–max
// solve finds too (tests/fixtures/verdicts/, short-by-86t).
TEST(Polish, AShipThatMissesItsRequirementsIsNoOptimum) {
  ShipData ship = shipFrom(kOptima + "fixed-breadth.toml");
  ship.requirements.deadweight = 81000.0;
  ship.requirements.capacity = 96187.5;
  ship.bounds.length = {215.0, 229.0};
  Problem problem;
  problem.design = {222, 32.26, 20, 0.82};
  const OptimizeResult r = optimize(
      ship, problem, exactMode(Metric::kBfgs, GradientMethod::kCentral, Objective::kBuildingCost));
  EXPECT_EQ(RunEnd::kInfeasible, r.end) << r.message;
  EXPECT_FALSE(r.polish && r.polish->polished);
  EXPECT_NE(std::string::npos,
            r.message.find("the weight balance is short by 86.1 t of displacement"))
      << r.message;
}

// The 85 400 t ship by the identity metric "converged" after 812 passes at a length of
// 239.6 m, 4.7 % above the optimum, whose length is 206.6 m; only a stationarity residual of
// 0.062 showed it. Its polish is refused, and the run says so with status 3.
TEST(Polish, TheIdentityMetricStopsShortOfTheOptimumAsAStall) {
  const ShipData ship = shipFrom(kOptima + "identity-stall.toml");
  const OptimizeResult identity = optimize(
      ship, Problem{}, exactMode(Metric::kIdentity, GradientMethod::kCentral,
                                 Objective::kBuildingCost));
  EXPECT_EQ(RunEnd::kStalled, identity.end);
  EXPECT_FALSE(identity.converged);
  EXPECT_EQ(0u, identity.message.find("the convergence test held, but the design is no "
                                      "certified optimum: "))
      << identity.message;
  // The bfgs metric from the same start reaches the optimum, polished.
  const OptimizeResult bfgs = optimize(
      ship, Problem{}, exactMode(Metric::kBfgs, GradientMethod::kCentral,
                                 Objective::kBuildingCost));
  ASSERT_EQ(RunEnd::kConverged, bfgs.end) << bfgs.message;
  EXPECT_NEAR(206.6, bfgs.design[0], 0.05);
}

// The Newton steps from the converged design of the built-in ship (284, 45, 26, Cb): with
// the last subproblem's active set (the weight balance, the fixed breadth, the upper bounds
// of length and depth) they reach its vertex, where Cb is the weight balance's root; with the
// upper length bound left out they hold no fixed point to the bound and are refused.
TEST(Polish, NeedsTheActiveSetThatFixesThePoint) {
  const ShipData ship;
  const ShipModel model(ship);
  const ObjectiveFunction f(model, Objective::kCostRatio);
  const DesignBox box(ship, kConstraintCount);
  std::vector<double> u(kConstraintCount, 0.0);
  u[7] = 2.19;   // length upper
  u[8] = 0.41;   // breadth lower
  u[11] = 0.99;  // depth upper
  std::vector<int> active(kConstraintCount, 0);
  for (int j : {0, 7, 8, 11}) active[j] = 1;
  PolishStart start;
  start.x = {283.99, 45.0, 25.99, 0.8};
  start.u = &u;
  start.active = &active;
  const PolishSummary polished = polish(f, ship, box, kConstraintCount, start);
  ASSERT_TRUE(polished.polished) << polished.reason;
  EXPECT_EQ(284.0, polished.design[0]);
  EXPECT_EQ(45.0, polished.design[1]);
  EXPECT_EQ(26.0, polished.design[2]);
  EXPECT_NEAR(0.8023889281, polished.design[3], 1e-10);  // SciPy's, tests/fixtures/bfgs
  EXPECT_EQ((std::vector<int>{0, 7, 8, 11}), polished.active);

  active[7] = 0;
  const PolishSummary refused = polish(f, ship, box, kConstraintCount, start);
  EXPECT_FALSE(refused.polished);
  EXPECT_FALSE(refused.reason.empty());
}

}  // namespace
}  // namespace shipopt::detail
