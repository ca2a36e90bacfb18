/*
 * Drives Optimizer from short problem texts: reading one fills its public fields, optimize works
 * on those fields, and the tests then inspect the fields, the result and the printed text. A text
 * must be read before optimize or the constraint functions are called, since the design and its
 * constraint values come from it. The object keeps its state between calls and constraintGradient
 * shifts the design in place, so each test that needs an optimizer builds its own Fixture.
 */
#include "optimizer/optimizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "ship/ship_model.h"

namespace {

// The items in order: 4 design variables, 14 constraints, the four starting values, then the
// penalty, gamma, the violation tolerance and the direction tolerance.
const char kReferenceProblem[] = "4 14\n264 45 23.2 0.8214\n1 0.5 0.001 0.001\n";

// Members are constructed in the order declared, and each is built from the one before it, so
// text, out and optimizer must stay in this order.
struct Fixture {
  std::ostringstream text;
  FormattedStream out{text};
  Optimizer optimizer{out};
  Fixture() { optimizer.dumpPath.clear(); }
};

TEST(ReadProblem, FillsTheRecordWhateverTheLineBreaks) {
  const std::string layouts[] = {
      kReferenceProblem,
      "4 14 264 45 23.2 0.8214 1 0.5 0.001 0.001",
      "4\n14\n264\n45\n23.2\n0.8214\n1\n0.5\n0.001\n0.001\n",
      "0x4 016 264 45 23.2 0.8214 1 0.5 0.001 0.001 and a remark after the last item",
      "4 14 264 45 23.2 0.8214 1 0.5 0.001 0.001junk",
  };
  for (const std::string& layout : layouts) {
    SCOPED_TRACE(layout);
    Fixture f;
    // A leftover value, so that the check for 0 below shows that reading resets beta.
    f.optimizer.beta = 7;
    ASSERT_TRUE(f.optimizer.readProblemText(layout, "ship.txt").ok);
    EXPECT_EQ(4, f.optimizer.numVars);
    EXPECT_EQ(14, f.optimizer.numCons);
    EXPECT_EQ((std::vector<double>{264, 45, 23.2, 0.8214}), f.optimizer.design);
    EXPECT_EQ(1, f.optimizer.penalty);
    EXPECT_EQ(0.5, f.optimizer.gamma);
    EXPECT_EQ(0.001, f.optimizer.violationTol);
    EXPECT_EQ(0.001, f.optimizer.directionTol);
    EXPECT_EQ(0.0, f.optimizer.beta);
    // The constraints of the starting design are in place for the first pass.
    EXPECT_NEAR(0.0350161, f.optimizer.constraintValues[0], 1e-7);
  }
}

// The first fault met in reading order is the one reported: "4 14 264 0 23.2 0.8" also ends too
// early, but the zero comes first. Starting values are numbered from 1 in the messages, and one
// too small for a double, such as 1e-400, is out of range instead of being read as zero.
TEST(ReadProblem, RefusesWhatCannotBeRead) {
  struct Case {
    std::string text;
    std::string message;
  };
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
    Fixture f;
    const ReadResult result = f.optimizer.readProblemText(c.text, "ship.txt");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(c.message, result.message);
  }
}

TEST(ReadProblem, MissingFileIsRefusedWithTheReason) {
  Fixture f;
  const ReadResult result = f.optimizer.readProblem("/nonexistent-directory/ship.txt");
  EXPECT_FALSE(result.ok);
  EXPECT_EQ("cannot open /nonexistent-directory/ship.txt: No such file or directory",
            result.message);
}

// The count limits what maxViolation looks at, not what is evaluated. With all 14 counted, this
// same design has constraintValues[0] at 0.0350161; with none counted the violation is 0.
TEST(ReadProblem, FewerConstraintsStillEvaluateAllFourteen) {
  Fixture f;
  ASSERT_TRUE(f.optimizer.readProblemText("4 0 264 45 23.2 0.8214 1 0.5 0.001 0.001", "x").ok);
  EXPECT_EQ(0, f.optimizer.numCons);
  EXPECT_NEAR(-0.0956903, f.optimizer.constraintValues[13], 1e-7);
  EXPECT_EQ(0.0, f.optimizer.maxViolation());
}

// Zero takes part in the maximum: {-3, -1} gives 0, and so does a length of 0 whatever the array
// holds.
TEST(Optimizer, MaxOfNeverFallsBelowZero) {
  const double negative[] = {-3, -1};
  const double mixed[] = {-3, 2, 5, 1};
  EXPECT_EQ(0.0, Optimizer::maxOf(negative, 2));
  EXPECT_EQ(0.0, Optimizer::maxOf(mixed, 0));
  EXPECT_EQ(5.0, Optimizer::maxOf(mixed, 4));
}

// Tolerances of 100 are already met at the starting design, so the run ends before a pass is made
// and the step size is still 1.
TEST(Optimizer, ConvergenceAtTheFirstTestPrintsOnlyTheReport) {
  Fixture f;
  ASSERT_TRUE(f.optimizer.readProblemText("4 14 264 45 23.2 0.8214 1 0.5 100 100", "x").ok);
  const OptimizeResult result = f.optimizer.optimize();
  EXPECT_EQ(OptimizeEnd::kConverged, result.end);
  EXPECT_EQ(0, result.passes);
  EXPECT_EQ("         \nBuilding Cost = 59127363.2000\n", f.text.str());
  EXPECT_EQ(1.0, f.optimizer.stepSize);
}

// The first index is the variable, the second the constraint. A constraint that does not use the
// shifted variable evaluates to the same number each time, so the difference is exactly zero and
// needs no tolerance.
TEST(Optimizer, GradientsPerturbInPlaceAndBoundColumnsAreExactlyZero) {
  Fixture f;
  ASSERT_TRUE(f.optimizer.readProblemText(kReferenceProblem, "x").ok);
  // Constraint 6 (length bound) does not depend on the breadth.
  EXPECT_EQ(0.0, f.optimizer.constraintGradient(1, 6));
  // The derivative of 250 / length at 264, about -0.003587; the tolerance covers the error of the
  // finite difference.
  EXPECT_NEAR(-250.0 / (264.0 * 264.0), f.optimizer.constraintGradient(0, 6), 1e-9);
  const double a = f.optimizer.constraintGradient(2, 0);
  const double b = f.optimizer.constraintGradient(2, 1);
  EXPECT_NEAR(-a, b, 1e-12);
  // The design is put back by additions: within a few ulps of where it was.
  EXPECT_NEAR(23.2, f.optimizer.design[2], 1e-13);
}

TEST(Optimizer, PenaltyRisesToTheMultiplierSumAndNeverFalls) {
  Fixture f;
  // The lambda sets the penalty before the call, and the two checks below build on the same 5: an
  // equal sum leaves it there, and 7.5 raises it.
  EXPECT_EQ(5.0, [&] {
    f.optimizer.penalty = 5;
    return f.optimizer.updatedPenalty(-2);
  }());
  EXPECT_EQ(5.0, f.optimizer.updatedPenalty(5));
  EXPECT_EQ(7.5, f.optimizer.updatedPenalty(7.5));
}

TEST(Optimizer, EachPassStepsTenTimesTheStepSizeAndKeepsThePenalty) {
  Fixture f;
  // The start of a run that makes three passes before a search gives up.
  ASSERT_TRUE(f.optimizer.readProblemText("4 14 274 45 24 0.7 1 0.5 0.001 0.001", "x").ok);
  std::vector<PassRecord> passes;
  // A copy of the start, taken before optimize changes the design, so that the first distance has
  // something to be measured from.
  std::vector<double> previous = f.optimizer.design;
  std::vector<double> distances;
  f.optimizer.onPass = [&](const PassRecord& record) {
    double sum = 0;
    for (int i = 0; i < 4; ++i) sum += std::pow(record.design[i] - previous[i], 2);
    distances.push_back(std::sqrt(sum));
    // Updated only after the distance is taken; the other way round each distance would be 0.
    previous = record.design;
    passes.push_back(record);
    return true;
  };
  const OptimizeResult result = f.optimizer.optimize();
  EXPECT_EQ(OptimizeEnd::kGaveUp, result.end);
  ASSERT_EQ(3u, passes.size());
  for (std::size_t p = 0; p < passes.size(); ++p) {
    SCOPED_TRACE(p);
    EXPECT_NEAR(10 * passes[p].stepSize, distances[p], 1e-9);
    // The first pass has no predecessor to compare with.
    if (p > 0) {
      EXPECT_GE(passes[p].penalty, passes[p - 1].penalty);
    }
  }
}

TEST(Optimizer, ReferenceStartAcceptsOnlyAStepTooShortToCountAsMoving) {
  Fixture f;
  ASSERT_TRUE(f.optimizer.readProblemText(kReferenceProblem, "x").ok);
  const OptimizeResult result = f.optimizer.optimize();
  EXPECT_EQ(OptimizeEnd::kStalled, result.end);
  EXPECT_EQ(1, result.passes);
  // Only after some fifty halvings does a trial pass the descent test; the pass still
  // prints its block, and since nothing moved by more than 1e-6 it is the last.
  EXPECT_GT(f.optimizer.stepSize, 0.0);
  // Fifty halvings of 1 leave 2^-50, about 8.9e-16, and ten times that is far below the limit.
  EXPECT_LT(10 * f.optimizer.stepSize, 1e-6);
  // The design is where it started but for the last-bit drift of the finite differences.
  const double start[] = {264, 45, 23.2, 0.8214};
  // A move of about 1e-14 also fits within this tolerance, so the accepted step does not upset the
  // check.
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(start[i], f.optimizer.design[i], 1e-12);
}

}  // namespace
