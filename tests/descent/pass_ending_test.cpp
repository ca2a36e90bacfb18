#include "descent/pass_ending.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace shipopt::detail {
namespace {

// With ε1 = ε2 = 1e-3: a short direction is one of length ≤ 1e-3, a feasible design one whose
// largest violation is ≤ 1e-3. Where two ends hold at once the earlier in the ladder wins.
TEST(PassEnding, TheEarliestEndThatHoldsEndsThePass) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    DirectionFound found;
    int maxPasses;
    std::optional<RunEnd> expected;
  };
  const Case cases[] = {
      {"short and feasible", {5e-4, 5e-4, false, 3}, 0, RunEnd::kConverged},
      {"tolerances themselves are within", {1e-3, 1e-3, false, 3}, 0, RunEnd::kConverged},
      {"elastic yet feasible converges", {5e-4, 0.0, true, 3}, 0, RunEnd::kConverged},
      {"converged by the last allowed pass", {5e-4, 0.0, false, 10}, 10, RunEnd::kConverged},
      {"a length that is no number does not refuse", {nan, 0.0, false, 3}, 0, RunEnd::kConverged},
      {"short elastic and violated", {5e-4, 0.5, true, 3}, 0, RunEnd::kInfeasible},
      {"zero elastic and violated", {0.0, 0.5, true, 3}, 0, RunEnd::kInfeasible},
      {"short elastic at the pass limit", {5e-4, 0.5, true, 10}, 10, RunEnd::kInfeasible},
      {"short but violated goes on", {5e-4, 0.5, false, 3}, 0, std::nullopt},
      {"long elastic goes on", {2.0, 0.5, true, 3}, 0, std::nullopt},
      {"at the pass limit", {2.0, 0.0, false, 10}, 10, RunEnd::kPassLimit},
      {"past the pass limit", {2.0, 0.0, false, 11}, 10, RunEnd::kPassLimit},
      {"below the pass limit goes on", {2.0, 0.0, false, 9}, 10, std::nullopt},
      {"no pass limit", {2.0, 0.0, false, 1000000}, 0, std::nullopt},
      {"zero and violated", {0.0, 0.5, false, 3}, 0, RunEnd::kZeroDirection},
      {"zero at the pass limit", {0.0, 0.5, false, 10}, 10, RunEnd::kPassLimit},
  };
  Problem settings;
  settings.violationTolerance = 1e-3;
  settings.directionTolerance = 1e-3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(endBeforeStep(c.found, settings, c.maxPasses), c.expected);
  }
}

// Only the branching search gives up; an exhausted one still leaves its last feasible
// read-out to go on with.
TEST(PassEnding, ASearchWithoutADirectionEndsTheRun) {
  struct Case {
    SearchStatus status;
    std::optional<RunEnd> expected;
  };
  const Case cases[] = {
      {SearchStatus::kComplementary, std::nullopt},
      {SearchStatus::kExhausted, std::nullopt},
      {SearchStatus::kGaveUp, RunEnd::kGaveUp},
      {SearchStatus::kTooLarge, RunEnd::kSubproblemFailed},
      {SearchStatus::kInfeasible, RunEnd::kSubproblemFailed},
      {SearchStatus::kIterationLimit, RunEnd::kSubproblemFailed},
      {SearchStatus::kNotPositiveDefinite, RunEnd::kSubproblemFailed},
      {SearchStatus::kNonFinite, RunEnd::kSubproblemFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(searchStatusText(c.status));
    EXPECT_EQ(endOfSearch(c.status), c.expected);
  }
}

}  // namespace
}  // namespace shipopt::detail
