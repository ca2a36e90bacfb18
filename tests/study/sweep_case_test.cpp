#include "study/sweep_case.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shipopt::detail {
namespace {

Case caseSetting(std::size_t row, const std::string& key, double value) {
  Case c;
  c.row = row;
  c.line = static_cast<int>(row) + 2;
  c.shipData = {{key, value}};
  return c;
}

// The check of a case's ship data is remembered by what made the data; cases that share one
// cache must still each get the verdict of their own data, in any order.
TEST(SweepCase, SharedChecksGiveEachCaseTheVerdictOfItsOwnData) {
  SweepDefaults defaults;
  defaults.studyName = "cases.csv";
  defaults.shipName = "built-in";
  const std::vector<Case> cases = {
      caseSetting(0, "reference_ship.steel_cost_rate", 1e308),  // overflows: refused
      caseSetting(1, "reference_ship.steel_cost_rate", 1e3),
      caseSetting(2, "requirements.deadweight", 1e308),  // the same value, another key
      caseSetting(3, "reference_ship.steel_cost_rate", 1e308),
      caseSetting(4, "reference_ship.steel_cost_rate", 1e3),
      caseSetting(5, "requirements.deadweight", 1e308),
  };
  ShipFileCache shared;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    ShipFileCache own;
    const CaseSetup alone = setUpCase(c, defaults, own);
    const CaseSetup together = setUpCase(c, defaults, shared);
    EXPECT_EQ(alone.ok, together.ok);
    EXPECT_EQ(alone.message, together.message);
    EXPECT_EQ(alone.ok, shipDataProblem(together.ship).empty());
  }
  EXPECT_FALSE(setUpCase(cases[3], defaults, shared).ok);
  EXPECT_TRUE(setUpCase(cases[4], defaults, shared).ok);
}

}  // namespace
}  // namespace shipopt::detail
