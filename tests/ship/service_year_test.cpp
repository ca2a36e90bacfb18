#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ship/ship_data_file.h"
#include "ship/ship_model.h"

namespace shipopt::detail {
namespace {

// The figures of tests/fixtures/owner/owner.txt, written by owner.py from the formulas alone:
// per design, L B D Cb | power, then each of kServiceYearNames in its order.
struct FixtureRow {
  Design x{};
  std::vector<double> values;
};

std::vector<FixtureRow> fixtureRows() {
  std::ifstream in(std::string(SHIPOPT_FIXTURES) + "/owner/owner.txt");
  std::vector<FixtureRow> rows;
  std::string line;
  while (std::getline(in, line) && line.rfind("# freight-rate", 0) != 0) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    FixtureRow row;
    std::string bar;
    for (double& v : row.x) fields >> v;
    fields >> bar;
    for (double v = 0; fields >> v;) row.values.push_back(v);
    rows.push_back(row);
  }
  return rows;
}

ShipData ownerShip() {
  const ShipDataLoad load = loadShipDataFile(std::string(SHIPOPT_FIXTURES) + "/owner/owner.toml");
  EXPECT_TRUE(load.ok) << load.message;
  return load.data;
}

// The script's 17 digits against the model's: the same formulas in another order of
// operations, so a few ulps of each product apart.
TEST(ServiceYear, FiguresAreThoseOfTheFormulas) {
  const ShipModel model(ownerShip());
  const std::vector<FixtureRow> rows = fixtureRows();
  ASSERT_EQ(3u, rows.size());
  for (const FixtureRow& row : rows) {
    SCOPED_TRACE("at L " + std::to_string(row.x[0]));
    const DerivedQuantities d = model.derived(row.x);
    ASSERT_EQ(1 + std::size(kServiceYearNames), row.values.size());
    EXPECT_NEAR(row.values[0], d.power, 1e-12 * row.values[0]);
    EXPECT_EQ(d.power, d.year.power);
    for (std::size_t k = 0; k < std::size(kServiceYearNames); ++k) {
      const double expected = row.values[k + 1];
      EXPECT_NEAR(expected, d.year.*kServiceYearNames[k].field, 1e-12 * std::fabs(expected))
          << kServiceYearNames[k].name;
    }
    EXPECT_EQ(model.freightRate(row.x), d.year.freightRate);
  }
}

// The built-in ship at its own deadweight, 150 960 t, and power, 17 682.67 kW, by hand:
//   P_AE = 0.025 P + 250 = 692.07 kW, EEDI = 3.114 (190 · 0.75 P + 215 P_AE) /
//   (150 960 · 13.5 · 0.75^(1/3)) = 4.48796 g/(t·nm);
//   reference line 961.79 · 150 960^−0.477 = 3.25659, phase 3 (−30 %) 2.27961.
TEST(ServiceYear, TheBuiltInShipMissesPhaseThree) {
  ShipData data;
  data.requirements.deadweight = data.referenceShip.deadweight;
  const ShipModel model(data);
  const DerivedQuantities d = model.derived({264, 45, 23.2, 0.8214});
  EXPECT_NEAR(4.487955093621879, d.year.attainedEedi, 1e-12);
  EXPECT_NEAR(3.256590391055434 * 0.7, d.year.requiredEedi, 1e-12);
  // Below 10 000 kW the auxiliary power is 5 % of the main power, without the 250 kW.
  data.referenceShip.power = 8000.0;
  const double small = ShipModel(data).derived({264, 45, 23.2, 0.8214}).year.attainedEedi;
  EXPECT_NEAR(3.114 * (190 * 6000.0 + 215 * 400.0) / (150960 * 13.5 * std::cbrt(0.75)), small,
              1e-12);
}

TEST(ServiceYear, RatingsChangeAtTheirBoundaries) {
  const struct {
    double ratio;
    char rating;
  } cases[] = {{0.5, 'A'}, {0.86, 'A'}, {0.8601, 'B'}, {0.94, 'B'}, {1.0, 'C'},
               {1.06, 'C'}, {1.1, 'D'}, {1.18, 'D'}, {1.19, 'E'}};
  for (const auto& c : cases) EXPECT_EQ(c.rating, ciiRating(c.ratio * 5.0, 5.0)) << c.ratio;
}

// The required CII stops falling at 279 000 t: its line is for ships up to that size.
TEST(ServiceYear, RequiredCiiIsCappedAtItsLargestShip) {
  ShipData data;
  data.requirements.deadweight = 300000.0;
  const double capped = ShipModel(data).derived({264, 45, 23.2, 0.8214}).year.requiredCii;
  EXPECT_NEAR(4745 * std::pow(279000.0, -0.622) * 0.89, capped, 1e-12);
}

}  // namespace
}  // namespace shipopt::detail
