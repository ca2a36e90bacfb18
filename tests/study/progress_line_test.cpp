#include "study/progress_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace shipopt::detail {
namespace {

TEST(ProgressLine, TellsCasesRateAndTimeLeft) {
  const struct {
    std::size_t done;
    std::size_t total;
    double seconds;
    std::string text;
  } cases[] = {
      {0, 1000, 0.0, "shipopt: 0/1000 cases"},
      {0, 1000, 3.0, "shipopt: 0/1000 cases"},
      // 120 in 1.5 s is 80 per second; the other 880 take 11 s.
      {120, 1000, 1.5, "shipopt: 120/1000 cases, 80.0 cases/s, 11 s left"},
      // 10 per second leaves 9990 cases for 999 s, 16 min 39 s.
      {10, 10000, 1.0, "shipopt: 10/10000 cases, 10.0 cases/s, 16 min 39 s left"},
      // 1 per 4 s leaves 999 cases for 3996 s, 1 h 6 min (and 36 s).
      {1, 1000, 4.0, "shipopt: 1/1000 cases, 0.2 cases/s, 1 h 6 min left"},
      {1000, 1000, 2.0, "shipopt: 1000/1000 cases, 500.0 cases/s"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(progressText(c.done, c.total, c.seconds), c.text);
  }
}

TEST(ProgressLine, TheLastCaseEndsTheLine) {
  std::ostringstream terminal;
  ProgressLine line(terminal);
  line.update(3, 3);
  const std::string text = terminal.str();
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.front(), '\r');
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(text.rfind("shipopt: 3/3 cases", 1), 1u);
}

}  // namespace
}  // namespace shipopt::detail
