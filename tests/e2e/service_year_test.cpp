#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "run_support.h"

namespace shipopt::detail {
namespace {

constexpr const char* kYearNames[] = {
    "daily_sea_fuel", "sea_days",      "port_days",      "cargo_per_trip", "round_trips",
    "annual_cargo",   "annual_fuel",   "annual_co2",     "attained_eedi",  "required_eedi",
    "attained_cii",   "required_cii",  "capital_charge", "running_cost",   "voyage_cost",
    "required_freight_rate", "cii_rating"};

// Which runs show the year in service: those whose data asks for it and freight-rate runs;
// a run of the built-in ship or of a file that names only its currency keeps its document.
TEST(ServiceYear, JsonShowsItWhereTheDataOrTheObjectiveAsks) {
  const std::string dir = makeTemporaryDirectory();
  writeFileBytes(dir + "/ship.txt", "4 14\n264 45 23.2 0.8214\n1 0.5 1e-10 1e-10\n");
  writeFileBytes(dir + "/euro.toml", "[economics]\ncurrency = \"EUR\"\n");
  writeFileBytes(dir + "/route.toml", "[operation]\nround_trip = 9000.0\n");
  const struct {
    std::vector<std::string> args;
    bool shown;
  } cases[] = {
      {{}, false},
      {{"--ship=euro.toml"}, false},
      {{"--ship=route.toml"}, true},
      {{"--objective=freight-rate"}, true},
      {{"--ship=euro.toml", "--objective=building-cost"}, false},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--qp=exact", "--metric=bfgs", "--format=json", "--no-dump"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunOutcome run = runBinary(dir, args);
    SCOPED_TRACE(args.back());
    ASSERT_EQ(0, run.status) << run.err;
    const nlohmann::json derived = nlohmann::json::parse(run.out)["derived"];
    for (const char* name : kYearNames) EXPECT_EQ(c.shown, derived.contains(name)) << name;
  }
}

// A sweep's CSV rows take the year's columns when the objective is the freight rate or a
// column sets a figure of the year.
TEST(ServiceYear, SweepColumnsFollowTheObjectiveAndTheGrid) {
  const std::string dir = makeTemporaryDirectory();
  const RunOutcome plain =
      runBinary(dir, {"sweep", "--grid", "requirements.deadweight=150000:160000:2"});
  ASSERT_EQ(0, plain.status) << plain.err;
  EXPECT_EQ(std::string::npos, plain.out.find("derived."));
  const RunOutcome priced =
      runBinary(dir, {"sweep", "--grid", "economics.fuel_price=300:900:3", "--gradients=exact"});
  ASSERT_EQ(0, priced.status) << priced.err;
  const std::string header = priced.out.substr(0, priced.out.find('\n'));
  EXPECT_NE(std::string::npos, header.find(",derived.power,derived.daily_sea_fuel,"));
  EXPECT_NE(std::string::npos, header.find(",derived.required_freight_rate,derived.cii_rating"));
  const RunOutcome objective =
      runBinary(dir, {"sweep", "--objective=freight-rate", "--grid",
                      "requirements.deadweight=150000:160000:2"});
  ASSERT_EQ(0, objective.status) << objective.err;
  EXPECT_NE(std::string::npos, objective.out.find(",derived.required_freight_rate,"));
}

// The designer's report words the year after the building cost: the fixture's freight-rate
// optimum, 12.693 USD/t (tests/fixtures/owner/owner.txt), to its three figures.
TEST(ServiceYear, TheDesignersReportWordsTheFreightRate) {
  const std::string dir = makeTemporaryDirectory();
  const std::string owner = std::string(SHIPOPT_FIXTURES) + "/owner/owner.toml";
  const RunOutcome run = runBinary(dir, {"optimize", "--objective=freight-rate", owner});
  ASSERT_EQ(0, run.status) << run.err;
  EXPECT_NE(std::string::npos,
            run.out.find("\n\nRequired freight rate 12.7 USD/t of cargo\n  a year: capital "));
  EXPECT_NE(std::string::npos, run.out.find("rating E\n\nBinding: "));
  // Fuel at 450 USD/t: each USD more a tonne of fuel adds the year's fuel bought over its
  // cargo, 1.05 · 19 963 t / 1 397 340 t = 0.0150 USD a tonne of cargo.
  EXPECT_NE(std::string::npos,
            run.out.find("\n  per USD per t of fuel of economics.fuel_price: "));
  EXPECT_NE(std::string::npos, run.out.find(" +0.015 USD/t\n  per g/kWh of economics.sfoc_main"));
  const RunOutcome plain = runBinary(dir, {"optimize"});
  ASSERT_EQ(0, plain.status) << plain.err;
  EXPECT_EQ(std::string::npos, plain.out.find("freight rate"));
}

}  // namespace
}  // namespace shipopt::detail
