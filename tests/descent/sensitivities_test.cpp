#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "descent/optimizer.h"
#include "descent/sensitivities.h"
#include "ship/ship_data_file.h"
#include "ship/ship_data_keys.h"

namespace shipopt::detail {
namespace {

Problem problemAt(const Design& start) {
  Problem problem;
  problem.design = start;
  problem.penalty = 1.0;
  problem.gamma = 0.5;
  problem.violationTolerance = 1e-10;
  problem.directionTolerance = 1e-10;
  return problem;
}

OptimizeOptions exactBfgs(Objective objective) {
  OptimizeOptions options;
  options.method = SubproblemMethod::kExact;
  options.metric = Metric::kBfgs;
  options.gradients = GradientMethod::kExact;
  options.objective = objective;
  options.maxPasses = 1000;
  return options;
}

// A failed load marks the test as failed but does not stop it: EXPECT does not return, so the
// caller still goes on with load.data.
ShipData fixtureShip(const std::string& path) {
  const ShipDataLoad load = loadShipDataFile(std::string(SHIPOPT_FIXTURES) + "/" + path);
  EXPECT_TRUE(load.ok) << load.message;
  return load.data;
}

struct Ship {
  std::string name;
  ShipData data;
  Design start;
};

// Each sensitivity against the central difference of two runs re-optimised with the figure
// moved by ±1e-5 of itself: the active set stays, and the difference's own error is far
// below the 1e-3 asked.
TEST(Sensitivities, EqualDifferencesOfReoptimisedRuns) {
  const Ship ships[] = {{"built-in", ShipData{}, {264, 45, 23.2, 0.8214}},
                        {"changed", fixtureShip("changed-ship/ship.toml"), {215, 40, 24, 0.75}},
                        {"changed, with the laws that follow the design",
                         fixtureShip("model-laws/changed-both.toml"),
                         {215, 40, 24, 0.75}}};
  const char* keys[] = {"requirements.deadweight",          "requirements.capacity",
                        "requirements.service_speed",       "reference_ship.steel_cost_rate",
                        "reference_ship.outfit_cost_rate",  "reference_ship.machinery_cost_rate",
                        "reference_ship.length",            "reference_ship.steel_weight",
                        "reference_ship.service_speed",     "reference_ship.water_density",
                        "requirements.water_density",       "bounds.length.upper",
                        "bounds.depth.upper"};
  for (const Ship& ship : ships) {
    for (Objective objective : {Objective::kCostRatio, Objective::kBuildingCost}) {
      SCOPED_TRACE(ship.name + " " + objectiveName(objective));
      OptimizeOptions options = exactBfgs(objective);
      options.sensitivities = true;
      const OptimizeResult base = optimize(ship.data, problemAt(ship.start), options);
      ASSERT_EQ(RunEnd::kConverged, base.end);
      ASSERT_TRUE(base.sensitivities.has_value());
      ASSERT_TRUE(base.sensitivities->ok()) << base.sensitivities->why;
      for (const char* key : keys) {
        SCOPED_TRACE(key);
        const Sensitivity* found = nullptr;
        for (const Sensitivity& s : base.sensitivities->entries) {
          if (s.key == key) found = &s;
        }
        ASSERT_NE(nullptr, found);
        const auto rerun = [&](double factor) {
          ShipData moved = ship.data;
          double* figure = figureAt(moved, key);
          *figure = *figure * factor;
          return optimize(moved, problemAt(base.design), exactBfgs(objective));
        };
        constexpr double kStep = 1e-5;
        ShipData copy = ship.data;
        const double figure = *figureAt(copy, key);
        const OptimizeResult up = rerun(1 + kStep);
        const OptimizeResult down = rerun(1 - kStep);
        ASSERT_EQ(RunEnd::kConverged, up.end) << up.message;
        ASSERT_EQ(RunEnd::kConverged, down.end);
        const double span = 2 * kStep * figure;
        const auto expectClose = [](double expected, double actual, double scale) {
          EXPECT_NEAR(expected, actual, 1e-3 * std::fabs(expected) + 1e-9 * scale);
        };
        expectClose((up.objective - down.objective) / span, found->objective,
                    std::fabs(base.objective / figure));
        expectClose((up.cost.building() - down.cost.building()) / span, found->buildingCost,
                    std::fabs(base.cost.building() / figure));
        for (int i = 0; i < kDesignVariables; ++i) {
          expectClose((up.design[i] - down.design[i]) / span, found->design[i],
                      std::fabs(base.design[i] / figure));
        }
      }
    }
  }
}

// The reference power P enters the model only as the machinery weight per power, W / P, times
// a power that is P times a factor, so no value depends on it and its sensitivities are 0. At
// a small P they were null (P = 1e-300) or the rounding of W / P magnified (9e83 at 1e-100).
// That P cancels is checked here too, by re-optimising at P · 2: the optimum is the same.
TEST(Sensitivities, TheReferencePowerCancelsSoItsSensitivitiesAreZero) {
  for (const MachineryLaw law : {MachineryLaw::kConstant, MachineryLaw::kAdmiralty}) {
    for (const double power : {1e-300, 1e-100, 1e-10, 17682.666666666668, 1e10, 1e300}) {
      char name[64];
      std::snprintf(name, sizeof name, "%s law, P = %g",
                    law == MachineryLaw::kConstant ? "constant" : "admiralty", power);
      SCOPED_TRACE(name);
      ShipData ship;
      ship.model.machinery = law;
      ship.referenceShip.power = power;
      OptimizeOptions options = exactBfgs(Objective::kBuildingCost);
      options.sensitivities = true;
      const OptimizeResult base = optimize(ship, problemAt({264, 45, 23.2, 0.8214}), options);
      ASSERT_EQ(RunEnd::kConverged, base.end) << base.message;
      ASSERT_TRUE(base.sensitivities.has_value());
      ASSERT_TRUE(base.sensitivities->ok()) << base.sensitivities->why;
      for (const Sensitivity& s : base.sensitivities->entries) {
        if (s.key != "reference_ship.power") continue;
        EXPECT_EQ(0.0, s.objective);
        EXPECT_EQ(0.0, s.buildingCost);
        for (int i = 0; i < kDesignVariables; ++i) EXPECT_EQ(0.0, s.design[i]);
      }
      ShipData doubled = ship;
      doubled.referenceShip.power = 2 * power;
      const OptimizeResult moved =
          optimize(doubled, problemAt(base.design), exactBfgs(Objective::kBuildingCost));
      ASSERT_EQ(RunEnd::kConverged, moved.end) << moved.message;
      constexpr double kRelTol = 1e-9;  // two converged runs at tolerances of 1e-10
      EXPECT_NEAR(base.objective, moved.objective, kRelTol * base.objective);
      for (int i = 0; i < kDesignVariables; ++i) {
        EXPECT_NEAR(base.design[i], moved.design[i], kRelTol * base.design[i]);
      }
    }
  }
}

// The required freight rate of tests/fixtures/owner/owner.toml, priced in every figure of the
// year in service and a few of the ship: each against the central difference of two runs
// re-optimised with the figure moved by a step of itself. For a figure of the year, which
// moves the optimum little, ±5e-4 keeps the difference's truncation, (5e-4)² of the
// curvature (the capital charge's in the ship's life the largest), and its share of the runs'
// 1e-10 tolerances, 1e-10 / 1e-3, below 1e-6 of it; a
// figure of the ship moves the design along its active set, and takes the step and the 1e-3
// of the test above.
TEST(Sensitivities, OfTheFreightRateEqualDifferencesOfReoptimisedRuns) {
  const ShipData ship = fixtureShip("owner/owner.toml");
  const Design start{264, 45, 23.2, 0.8214};
  OptimizeOptions options = exactBfgs(Objective::kFreightRate);
  options.sensitivities = true;
  const OptimizeResult base = optimize(ship, problemAt(start), options);
  ASSERT_EQ(RunEnd::kConverged, base.end);
  ASSERT_TRUE(base.sensitivities.has_value());
  ASSERT_TRUE(base.sensitivities->ok()) << base.sensitivities->why;
  EXPECT_EQ(shipDataKeys(true).size(), base.sensitivities->entries.size());
  int priced = 0;
  for (const Sensitivity& found : base.sensitivities->entries) {
    const std::string table = found.key.substr(0, found.key.find('.'));
    if (!isServiceYearKey(table) && found.key != "requirements.deadweight" &&
        found.key != "requirements.service_speed" && found.key != "bounds.length.upper") {
      continue;
    }
    SCOPED_TRACE(found.key);
    ++priced;
    const bool ofTheYear = isServiceYearKey(table);
    const double step = ofTheYear ? 5e-4 : 1e-5;
    const double tolerance = ofTheYear ? 1e-6 : 1e-3;
    const auto rerun = [&](double factor) {
      ShipData moved = ship;
      double* figure = figureAt(moved, found.key);
      *figure = *figure * factor;
      return optimize(moved, problemAt(base.design), exactBfgs(Objective::kFreightRate));
    };
    ShipData copy = ship;
    const double figure = *figureAt(copy, found.key);
    const OptimizeResult up = rerun(1 + step);
    const OptimizeResult down = rerun(1 - step);
    ASSERT_EQ(RunEnd::kConverged, up.end) << up.message;
    ASSERT_EQ(RunEnd::kConverged, down.end) << down.message;
    const double span = 2 * step * figure;
    const double difference = (up.objective - down.objective) / span;
    EXPECT_NEAR(difference, found.objective,
                tolerance * std::fabs(difference) + 1e-9 * std::fabs(base.objective / figure));
    // The freight rate itself along the optimum, in the currency per tonne.
    const double rate = (up.derived.year.freightRate - down.derived.year.freightRate) / span;
    EXPECT_NEAR(rate, found.freightRate,
                tolerance * std::fabs(rate) +
                    1e-9 * std::fabs(base.derived.year.freightRate / figure));
  }
  EXPECT_TRUE(base.sensitivities->serviceYear);
  EXPECT_EQ(21, priced);
}

}  // namespace
}  // namespace shipopt::detail
