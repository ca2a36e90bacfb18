#include "ship/constraint_table.h"

#include <gtest/gtest.h>

#include <string>

namespace shipopt::detail {
namespace {

TEST(ConstraintTable, BuiltInNames) {
  const ShipData data;
  const char* const expected[kConstraintCount] = {
      "weight balance (weights <= displacement)",
      "weight balance (weights >= displacement)",
      "capacity",
      "freeboard",
      "fullness Cb B / L",
      "block coefficient (Watson-Gilfillan)",
      "length >= 250",
      "length <= 284",
      "breadth >= 45",
      "breadth <= 45",
      "depth >= 20",
      "depth <= 26",
      "block coefficient >= 0.5",
      "block coefficient <= 0.9",
  };
  for (int j = 0; j < kConstraintCount; ++j) EXPECT_EQ(expected[j], constraintName(data, j));
}

TEST(ConstraintTable, BoundNamesCarryTheDataValuesExactly) {
  ShipData data;
  data.bounds.length = {262.5, 300.0};
  data.bounds.breadth = {40.0, 48.25};
  data.bounds.blockCoefficient = {0.1, 0.8500000000000001};
  EXPECT_EQ("length >= 262.5", constraintName(data, 6));
  EXPECT_EQ("length <= 300", constraintName(data, 7));
  EXPECT_EQ("breadth >= 40", constraintName(data, 8));
  EXPECT_EQ("breadth <= 48.25", constraintName(data, 9));
  EXPECT_EQ("block coefficient >= 0.1", constraintName(data, 12));
  // One ulp above 0.85 needs sixteen digits to read back.
  EXPECT_EQ("block coefficient <= 0.8500000000000001", constraintName(data, 13));
}

// Large and small bounds as %.15g writes them (more digits only where it does not read back):
// whole numbers in digits up to 15 of them, an exponent beyond.
TEST(ConstraintTable, BoundNamesOfLargeAndSmallValues) {
  const struct {
    double upper;
    const char* name;
  } cases[] = {
      {100000.0, "length <= 100000"},
      {999999999999999.0, "length <= 999999999999999"},
      {1e15, "length <= 1e+15"},
      {1e20, "length <= 1e+20"},
      {0.0001, "length <= 0.0001"},
      {0.00001, "length <= 1e-05"},
      {0.1 + 0.2, "length <= 0.30000000000000004"},
      {123456.789, "length <= 123456.789"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ShipData data;
    data.bounds.length = {c.upper / 2, c.upper};
    EXPECT_EQ(c.name, constraintName(data, 7));
  }
}

}  // namespace
}  // namespace shipopt::detail
