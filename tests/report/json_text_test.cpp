#include "report/json_text.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace shipopt::detail {
namespace {

std::string written(double value) {
  JsonText text;
  text.value(value);
  return text.take();
}

// Every double is written as the library's tree dumps it: whole numbers, which take a path of
// their own, on both sides of where that path ends and of where doubles stop being whole.
TEST(JsonText, NumbersAreWrittenAsTheLibraryDumpsThem) {
  const double values[] = {0.0,
                           -0.0,
                           1.0,
                           -1.0,
                           45.0,
                           36913184.0,
                           0.5,
                           -0.125,
                           0.1,
                           4.596323321948148e-14,
                           999999999999999.0,
                           999999999999999.875,
                           1e15,
                           -1e15,
                           1e15 + 1.0,
                           9007199254740992.0,
                           9007199254740993.0,
                           1e16,
                           1e300,
                           std::numeric_limits<double>::denorm_min(),
                           std::numeric_limits<double>::max(),
                           -std::numeric_limits<double>::max()};
  for (double value : values) {
    SCOPED_TRACE(value);
    EXPECT_EQ(written(value), nlohmann::json(value).dump());
  }
  // Whole numbers of every length below 10^15, and their halves.
  std::mt19937_64 draws(31);
  std::uniform_int_distribution<long long> whole(-999999999999999LL, 999999999999999LL);
  for (int k = 0; k < 100000; ++k) {
    const double value = static_cast<double>(whole(draws) >> (k % 50));
    ASSERT_EQ(written(value), nlohmann::json(value).dump()) << value;
    ASSERT_EQ(written(value / 2), nlohmann::json(value / 2).dump()) << value / 2;
  }
}

// Texts with a byte to escape at either end, in the middle, or none: the quote, the backslash,
// control bytes, DEL, UTF-8 and a byte that is not UTF-8 (U+FFFD in its place).
TEST(JsonText, TextsAreEscapedAsTheLibraryDumpsThem) {
  const std::string texts[] = {"",
                               "plain text ~ of every width, long enough to fill a few lanes",
                               "\"quoted\"",
                               "a\\b",
                               std::string("nul\0inside", 10),
                               "tab\tand line\n",
                               "\x1f at the start",
                               "at the end \x7f",
                               "caf\xc3\xa9",
                               "cut \xc3"};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    JsonText out;
    out.value(text);
    EXPECT_EQ(out.take(), nlohmann::json(text).dump(-1, ' ', false,
                                                    nlohmann::json::error_handler_t::replace));
  }
}

TEST(JsonText, NumbersThatAreNotFiniteAreNull) {
  EXPECT_EQ(written(std::numeric_limits<double>::infinity()), "null");
  EXPECT_EQ(written(std::numeric_limits<double>::quiet_NaN()), "null");
}

}  // namespace
}  // namespace shipopt::detail
