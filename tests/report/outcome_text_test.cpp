#include "report/outcome_text.h"

#include <gtest/gtest.h>

namespace shipopt::detail {
namespace {

// The report's first sentence and the picture's title come from one wording: each end reads
// as itself, and only an optimum is given a cost and a design.
TEST(OutcomeText, EachEndIsSaidAsItselfAndOnlyAnOptimumHasItsCost) {
  const struct {
    const char* name;
    RunEnd end;
    int passes;
    const char* message;
    const char* sentence;
    const char* title;
  } cases[] = {
      {"optimum", RunEnd::kConverged, 4, "direction length and violation within their tolerances",
       "optimum: the convergence test held after 4 passes",
       "Optimum 59.9 M EUR at L 266 m, B 45 m, D 24.6 m, Cb 0.846 \u2014 4 passes"},
      {"infeasible", RunEnd::kInfeasible, 9, "the capacity cannot be met",
       "no feasible design: the capacity cannot be met", "No feasible design"},
      {"verdict that names itself", RunEnd::kInfeasible, 9,
       "no feasible design: the capacity is short by 129 000 m³",
       "no feasible design: the capacity is short by 129 000 m³", "No feasible design"},
      {"stalled", RunEnd::kStalled, 1, "the design stopped moving",
       "stalled after 1 pass: the design stopped moving", "Stalled after 1 pass"},
      {"pass limit", RunEnd::kPassLimit, 20, "no convergence within 20 passes",
       "stopped at the pass limit after 20 passes: no convergence within 20 passes",
       "Stopped at the pass limit after 20 passes"},
      {"vanished step", RunEnd::kStepVanished, 3, "the step size halved to 0",
       "could not continue after 3 passes: the step size halved to 0",
       "Could not continue after 3 passes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OptimizeResult result;
    result.end = c.end;
    result.passes = c.passes;
    result.message = c.message;
    result.design = {266.149, 45.0, 24.626, 0.84584};
    result.cost.steel = 15382373.5;
    result.cost.outfit = 34592985.7;
    result.cost.machinery = 9940560.0;  // 59 915 919.2 in all
    EXPECT_EQ(c.sentence, outcomeSentence(result));
    EXPECT_EQ(c.title, outcomeTitle(result, "EUR"));
  }
}

// Only a polish that certified the point makes an optimum "certified": a refused one, or the
// classic method's end, which has none, is the convergence test alone.
TEST(OutcomeText, AnOptimumIsCertifiedOnlyByAPolishThatCertifiedIt) {
  OptimizeResult result;
  result.end = RunEnd::kConverged;
  result.passes = 3;
  EXPECT_EQ("optimum: the convergence test held after 3 passes", outcomeSentence(result));
  result.polish = PolishSummary{};
  EXPECT_EQ("optimum: the convergence test held after 3 passes", outcomeSentence(result));
  result.polish->polished = true;
  EXPECT_EQ("optimum, certified: polished to its Karush\u2013Kuhn\u2013Tucker point after 3 passes",
            outcomeSentence(result));
}

}  // namespace
}  // namespace shipopt::detail
