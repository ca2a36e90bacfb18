#include "descent/optimizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "descent/gradient_source.h"
#include "descent/problem_file.h"

namespace shipopt::detail {
namespace {

Problem problemFrom(const std::string& text) {
  const ProblemRead read = readProblemText(text, "ship.txt");
  EXPECT_TRUE(read.ok) << read.message;
  return read.problem;
}

OptimizeOptions exact() {
  OptimizeOptions options;
  options.method = SubproblemMethod::kExact;
  return options;
}

// Records what a run shows its observer, and stops it when asked to.
class Recorder : public RunObserver {
 public:
  int stopAfter = 0;  // 0: never
  std::vector<PassRecord> passes;
  std::vector<int> tableauRows;
  std::vector<std::string> warnings;

  Next onPass(const PassRecord& record) override {
    passes.push_back(record);
    return stopAfter > 0 && static_cast<int>(passes.size()) >= stopAfter ? Next::kStop
                                                                         : Next::kContinue;
  }
  void onInitialTableau(const Tableau& tableau) override {
    tableauRows.push_back(tableau.lastRow);
  }
  void onWarning(const std::string& text) override { warnings.push_back(text); }
};

TEST(Optimizer, ConvergenceAtTheFirstTestMakesNoPass) {
  const OptimizeResult result =
      optimize(ShipData{}, problemFrom("4 14 264 45 23.2 0.8214 1 0.5 100 100"));
  EXPECT_EQ(RunEnd::kConverged, result.end);
  EXPECT_EQ(0, result.passes);
  EXPECT_TRUE(result.history.empty());
  // Where it started, but for the round-off of the one set of finite differences.
  const Design start{264, 45, 23.2, 0.8214};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(start[i], result.design[i], 1e-12);
  // 972.8 × 15289 + 20256 × 1694 + 7760 × 1281 at the reference ship itself.
  EXPECT_NEAR(59127363.2, result.cost.building(), 1e-6);
  EXPECT_EQ(14, result.constraintCount);
  EXPECT_EQ(14u, result.multipliers.size());
}

// Data a caller did not check: a steel cost rate of 1e308 makes every steel cost inf, and
// the cost ratio (outfit + machinery) / inf + 1 = 1 stays finite, so the iteration
// converges on a design whose building cost is no number.
TEST(Optimizer, AConvergedRunWhoseCostIsNotFiniteIsNoResult) {
  ShipData ship;
  ship.referenceShip.steelCostRate = 1e308;
  const struct {
    const char* problem;
    Metric metric;
  } cases[] = {
      {"4 14 264 45 23.2 0.8214 1 0.5 100 100", Metric::kIdentity},  // converged at once
      {"4 14 264 45 23.2 0.8214 1 0.5 0.001 0.001", Metric::kIdentity},
      {"4 14 264 45 23.2 0.8214 1 0.5 0.001 0.001", Metric::kBfgs},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.problem);
    SCOPED_TRACE(metricName(c.metric));
    OptimizeOptions options = exact();
    options.metric = c.metric;
    const OptimizeResult result = optimize(ship, problemFrom(c.problem), options);
    EXPECT_EQ(RunEnd::kNotFinite, result.end);
    EXPECT_STREQ("could not continue", runEndText(result.end));
    EXPECT_EQ(runEndMessage(RunEnd::kNotFinite), result.message);
    EXPECT_TRUE(std::isinf(result.cost.building()));
  }
}

TEST(Optimizer, EvaluationsCountEachPointOnce) {
  // Runs that converge at the first test. Identity (the classic loop): the constraint vector
  // at the start and at the 2 · 4 difference points (none when no constraint is used), the
  // objective at those 8 points only, since the convergence test needs no f. Bfgs, from the
  // optimum: f and g at the start and at the 8 points, then at the polished design, which
  // takes the place of the closing trial x + d.
  struct Case {
    const char* problem;
    SubproblemMethod method;
    Metric metric;
    long objective;
    long constraints;
  };
  const Case cases[] = {
      {"4 14 264 45 23.2 0.8214 1 0.5 100 100", SubproblemMethod::kBranching, Metric::kIdentity,
       8, 1 + 8},
      {"4 3 264 45 23.2 0.8214 1 0.5 100 100", SubproblemMethod::kBranching, Metric::kIdentity,
       8, 1 + 8},
      {"4 0 264 45 23.2 0.8214 1 0.5 100 100", SubproblemMethod::kBranching, Metric::kIdentity,
       8, 1 + 0},
      {"4 14 284 45 26 0.8023889 1 0.5 100 100", SubproblemMethod::kExact, Metric::kBfgs,
       1 + 8 + 1, 1 + 8 + 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    SCOPED_TRACE(metricName(c.metric));
    OptimizeOptions options = exact();
    options.method = c.method;
    options.metric = c.metric;
    const OptimizeResult result = optimize(ShipData{}, problemFrom(c.problem), options);
    EXPECT_EQ(RunEnd::kConverged, result.end);
    EXPECT_EQ(0, result.passes);
    EXPECT_EQ(c.objective, result.evaluations.objective);
    EXPECT_EQ(c.constraints, result.evaluations.constraints);
  }
}

TEST(Optimizer, GradientsPerturbInPlaceAndBoundColumnsAreExactlyZero) {
  const ShipModel model{ShipData{}};
  const ObjectiveFunction objective(model, Objective::kCostRatio);
  const GradientSource source(GradientSource::Kind::kDifferencesInPlace, objective,
                              kConstraintCount);
  Design x = Problem{}.design;
  Evaluations counts;
  const Gradients gradients = source.at(x, counts);
  // Constraint 6 (length bound) does not depend on the breadth.
  EXPECT_EQ(0.0, gradients.constraints[6][1]);
  // d(250 / L − 1)/dL = −250 / L².
  EXPECT_NEAR(-250.0 / (264.0 * 264.0), gradients.constraints[6][0], 1e-9);
  EXPECT_NEAR(-gradients.constraints[0][2], gradients.constraints[1][2], 1e-12);
  // The design is put back by additions: within a few ulps of where it was.
  EXPECT_NEAR(23.2, x[2], 1e-13);
  EXPECT_TRUE(source.movesDesign());
  // One gradient point, and its 2n points of the objective and of the constraint vector.
  EXPECT_EQ(1, counts.gradients);
  EXPECT_EQ(8, counts.objective);
  EXPECT_EQ(8, counts.constraints);
}

TEST(Optimizer, EachPassStepsTenTimesTheStepSizeAndThePenaltyNeverFalls) {
  // The start of a run that makes three passes before a search gives up.
  Recorder recorder;
  const Problem problem = problemFrom("4 14 274 45 24 0.7 1 0.5 0.001 0.001");
  const OptimizeResult result = optimize(ShipData{}, problem, OptimizeOptions{}, &recorder);
  EXPECT_EQ(RunEnd::kGaveUp, result.end);
  ASSERT_EQ(3u, result.history.size());
  EXPECT_EQ(3u, recorder.passes.size());
  // Every subproblem's initial tableau was shown: n + m = 18 rows and the objective row.
  ASSERT_EQ(4u, recorder.tableauRows.size());
  EXPECT_EQ(19, recorder.tableauRows[0]);
  Design previous = problem.design;
  for (std::size_t p = 0; p < result.history.size(); ++p) {
    SCOPED_TRACE(p);
    const PassRecord& record = result.history[p];
    EXPECT_EQ(static_cast<int>(p) + 1, record.pass);
    double sum = 0;
    for (int i = 0; i < 4; ++i) sum += std::pow(record.design[i] - previous[i], 2);
    EXPECT_NEAR(10 * record.stepSize, std::sqrt(sum), 1e-9);
    if (p > 0) {
      EXPECT_GE(record.penalty, result.history[p - 1].penalty);
    }
    EXPECT_EQ(record.design, recorder.passes[p].design);
    previous = record.design;
  }
  // The design ends where the last pass put it, moved only by the round-off of the last
  // differences.
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(result.history.back().design[i], result.design[i], 1e-12);
}

TEST(Optimizer, ReferenceStartAcceptsOnlyAStepTooShortToCountAsMoving) {
  const OptimizeResult result = optimize(ShipData{}, Problem{});
  EXPECT_EQ(RunEnd::kStalled, result.end);
  ASSERT_EQ(1, result.passes);
  // Only after some fifty halvings does a trial pass the descent test; the pass still
  // counts, and since nothing moved by more than 1e-6 it is the last.
  EXPECT_GT(result.history[0].stepSize, 0.0);
  EXPECT_LT(10 * result.history[0].stepSize, 1e-6);
  // The design is where it started but for the last-bit drift of the finite differences.
  const double start[] = {264, 45, 23.2, 0.8214};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(start[i], result.design[i], 1e-12);
}

TEST(Optimizer, TheObserverCanStopTheRun) {
  Recorder recorder;
  recorder.stopAfter = 2;
  const OptimizeResult result =
      optimize(ShipData{}, problemFrom("4 14 250 45 20 0.5 1 0.5 0.001 0.001"), exact(),
               &recorder);
  EXPECT_EQ(RunEnd::kStopped, result.end);
  EXPECT_EQ(2, result.passes);
  EXPECT_EQ(2u, recorder.passes.size());
  EXPECT_EQ(result.history[1].design, result.design);  // stopped before any more differences
  // The exact method has no tableau to show.
  EXPECT_TRUE(recorder.tableauRows.empty());
}

TEST(Optimizer, PassLimitEndsTheRun) {
  OptimizeOptions options = exact();
  options.maxPasses = 3;
  const OptimizeResult result =
      optimize(ShipData{}, problemFrom("4 14 250 45 20 0.5 1 0.5 0.001 0.001"), options);
  EXPECT_EQ(RunEnd::kPassLimit, result.end);
  EXPECT_EQ("no convergence within 3 passes", result.message);
  EXPECT_EQ(3, result.passes);
}

TEST(Optimizer, ExhaustedSearchesWarnAndTheRunGoesOn) {
  // bench/problems/exhausts-late.txt: its first search runs out of tableaux after 89303
  // pivots, and the run goes on with the last feasible point.
  Recorder recorder;
  const OptimizeResult result = optimize(
      ShipData{}, problemFrom("4 14 206 37.945 19 0.76 0.016657104 1000 0.0000014 0.61"),
      OptimizeOptions{}, &recorder);
  EXPECT_NE(RunEnd::kGaveUp, result.end);
  // The start's values outside the bounds come first: the search's warning follows them.
  const std::string exhausted =
      "subproblem search ended without a complementary solution after 89303 pivots; "
      "using its last feasible point";
  const auto first = std::find_if(recorder.warnings.begin(), recorder.warnings.end(),
                                  [](const std::string& w) { return w.rfind("the start's", 0); });
  ASSERT_NE(recorder.warnings.end(), first);
  EXPECT_EQ(exhausted, *first);
}

TEST(Optimizer, NonFiniteModelValuesEndTheRunAsAFailedSubproblem) {
  // With three constraints the block coefficient is unbounded; once it is negative the
  // model's values are not numbers, and no search is tried on them.
  const OptimizeResult result = optimize(
      ShipData{}, problemFrom("4 3 273.8983 45.0000 22.1565 0.5014 1 0.5 0.001 0.001"));
  EXPECT_EQ(RunEnd::kSubproblemFailed, result.end);
  EXPECT_EQ("the direction-finding subproblem failed: the subproblem holds a value that is "
            "not finite; the iteration cannot continue",
            result.message);
}

}  // namespace
}  // namespace shipopt::detail
