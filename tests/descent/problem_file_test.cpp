/*
 * Checks how problem text becomes a Problem record, and which message a reader gets when it does
 * not. Most cases pass a string and a file name to readProblemText, so no file on disk is needed;
 * one goes through readProblemFile to reach the failure to open. Accepted text is judged by the
 * record's fields, refused text by the whole message.
 */
#include "descent/problem_file.h"

#include <gtest/gtest.h>

#include <string>

namespace shipopt::detail {
namespace {

constexpr char kReferenceProblem[] = "4 14\n264 45 23.2 0.8214\n1 0.5 0.001 0.001\n";

// Items are separated by any whitespace, and integers follow C's base prefixes: 0x4 is 4 and 016
// is octal, 8 + 6 = 14. Whatever follows the tenth item is ignored, even when it touches the
// number.
TEST(ProblemFile, FillsTheRecordWhateverTheLineBreaks) {
  const std::string layouts[] = {
      kReferenceProblem,
      "4 14 264 45 23.2 0.8214 1 0.5 0.001 0.001",
      "4\n14\n264\n45\n23.2\n0.8214\n1\n0.5\n0.001\n0.001\n",
      "0x4 016 264 45 23.2 0.8214 1 0.5 0.001 0.001 and a remark after the last item",
      "4 14 264 45 23.2 0.8214 1 0.5 0.001 0.001junk",
  };
  for (const std::string& layout : layouts) {
    SCOPED_TRACE(layout);
    const ProblemRead read = readProblemText(layout, "ship.txt");
    ASSERT_TRUE(read.ok) << read.message;
    EXPECT_EQ(14, read.problem.constraintCount);
    // Exact equality holds because the text and the literal round to the same double. The extra
    // parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ((Design{264, 45, 23.2, 0.8214}), read.problem.design);
    EXPECT_EQ(1, read.problem.penalty);
    EXPECT_EQ(0.5, read.problem.gamma);
    EXPECT_EQ(0.001, read.problem.violationTolerance);
    EXPECT_EQ(0.001, read.problem.directionTolerance);
  }
}

TEST(ProblemFile, RefusesWhatCannotBeRead) {
  struct Case {
    std::string text;
    std::string message;
  };
  // The first fault in reading order is the one reported: "3 14 264 45 23.2" also lacks a fourth
  // starting value, yet the count is named. 08 fails because 8 is no octal digit. The literal
  // after \xBB is split because the escape would otherwise take in the 4.
  const Case cases[] = {
      {"", "ship.txt: the file ends before the design variable count"},
      {"four 14", "ship.txt: design variable count is not a number"},
      {"4 fourteen 264", "ship.txt: constraint count is not a number"},
      {"4 08 264", "ship.txt: constraint count is not a number"},
      {"3 14 264 45 23.2", "ship.txt: the design variable count must be 4, not 3"},
      {"4 15 264", "ship.txt: the constraint count must be between 0 and 14, not 15"},
      {"4 -1 264", "ship.txt: the constraint count must be between 0 and 14, not -1"},
      {"4 14 264 45 x 0.8", "ship.txt: starting value 3 is not a number"},
      {"4 14 264 45 23.2", "ship.txt: the file ends before the starting value 4"},
      {"4 14 264 0 23.2 0.8", "ship.txt: starting value 2 must be positive, not 0"},
      {"4 14 264 45 -23.2 0.8", "ship.txt: starting value 3 must be positive, not -23.2"},
      {"4 14 1e999 45 23.2 0.8", "ship.txt: starting value 1 is out of range"},
      {"4 14 264 45 23.2 1e-400", "ship.txt: starting value 4 is out of range"},
      {"4 14 264 45 23.2 0.8 1 0.5 1e-999 0.001",
       "ship.txt: violation tolerance is out of range"},
      {"\xEF\xBB" "4 14 264", "ship.txt: design variable count is not a number"},
      {"4 14 264 45 23.2 0.8214 1 0.5 0.001",
       "ship.txt: the file ends before the direction tolerance"},
      {"4 14 264 45 23.2 0.8214 1 half 0.001 0.001",
       "ship.txt: descent factor gamma is not a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ProblemRead read = readProblemText(c.text, "ship.txt");
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(c.message, read.message);
  }
}

TEST(ProblemFile, MissingFileIsRefusedWithTheReason) {
  const ProblemRead read = readProblemFile("/nonexistent-directory/ship.txt");
  EXPECT_FALSE(read.ok);
  // The ending is the system's own wording for a missing path.
  EXPECT_EQ("cannot open /nonexistent-directory/ship.txt: No such file or directory",
            read.message);
}

// Zero is the lowest count the range 0 to 14 admits.
TEST(ProblemFile, ZeroConstraintsAreAProblem) {
  const ProblemRead read = readProblemText("4 0 264 45 23.2 0.8214 1 0.5 0.001 0.001", "x");
  ASSERT_TRUE(read.ok);
  EXPECT_EQ(0, read.problem.constraintCount);
}

}  // namespace
}  // namespace shipopt::detail
