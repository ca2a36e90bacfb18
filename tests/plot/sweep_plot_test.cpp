#include "plot/sweep_plot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "../e2e/run_support.h"
#include "picture_checks.h"
#include "study/case_table.h"

namespace shipopt::detail {
namespace {

// A grid of `rows` gammas from 0.4 to 0.6, or the one default case from `starts` starts.
Study gridStudy(int rows, int starts = 0) {
  std::vector<GridAxis> axes;
  if (rows > 0) {
    axes.resize(1);
    EXPECT_TRUE(caseColumnFor("gamma", isShipDataKey, axes[0].column));
    axes[0].first = 0.4;
    axes[0].last = 0.6;
    axes[0].count = rows;
  }
  StudyBuild build = studyFromGrid(axes, {starts, 0});
  EXPECT_TRUE(build.ok) << build.message;
  return std::move(build.study);
}

// A case that ran to `status`, ending at a design near the reference ship's.
CaseOutcome outcome(int status, double length) {
  CaseOutcome o;
  o.status = status;
  o.setup.problem.design = {270, 45, 23, 0.7};
  o.result.design = {length, 45, 26, 0.8};
  o.result.objective = 3.69;
  return o;
}

std::vector<std::string> drawnTexts(const SweepFigure& figure) {
  const std::string dir = makeTemporaryDirectory();
  PlotTarget target;
  EXPECT_EQ(PlotStatus::kOk, preparePlot(dir + "/study.svg", {}, target).status);
  EXPECT_EQ(PlotStatus::kOk, figure.draw(target).status);
  const std::vector<std::string> texts = svgTexts(readFileBytes(dir + "/study.svg"));
  std::remove((dir + "/study.svg").c_str());
  return texts;
}

bool holds(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST(SweepFigure, StatusFiveIsAnImpossibleShipAndAnyOtherFailureAFailedCase) {
  // Statuses as the cases' rows carry them: 0 an optimum, 5 a ship no design meets, and 1
  // (refused), 2 (the search gave up) and 3 (the iteration stopped) failures.
  const int statuses[] = {0, 5, 3, 0, 1, 5, 2};
  const Study study = gridStudy(7);
  SweepFigure figure;
  ASSERT_EQ("", figure.plan(study, sweepInputColumns(study), 0, 1));
  for (std::size_t row = 0; row < study.size(); ++row) {
    CaseOutcome o = outcome(statuses[row], 250.0 + 5.0 * static_cast<double>(row));
    o.setup.ok = statuses[row] != 1;
    figure.record(study.caseAt(row), o);
  }
  const std::vector<std::string> texts = drawnTexts(figure);
  EXPECT_TRUE(holds(texts, "Optimal design against gamma: 7 cases, 2 impossible, 3 failed"));
  EXPECT_TRUE(holds(texts, "impossible case (below the values)"));
  EXPECT_TRUE(holds(texts, "failed case (below the values)"));
}

TEST(SweepFigure, TheOptimaCarryTheirInstalledPowerAndDisplacement) {
  struct Case {
    const char* name;
    double powerStep;  // kW from one row to the next
    std::string constant, varied;
  };
  const Case cases[] = {
      // The admiralty law: the power follows the design's displacement.
      {"power varies", 250.0, "", "installed power P (kW)"},
      {"the reference ship's power", 0.0, "installed power P = 12000 kW", "displacement Δ (t)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Study study = gridStudy(4);
    SweepFigure figure;
    ASSERT_EQ("", figure.plan(study, sweepInputColumns(study), 0, 1));
    for (std::size_t row = 0; row < study.size(); ++row) {
      const double k = static_cast<double>(row);
      CaseOutcome o = outcome(0, 250.0 + 5.0 * k);
      o.result.derived.power = 12000 + c.powerStep * k;
      o.result.derived.displacement = 180000 + 4000 * k;
      figure.record(study.caseAt(row), o);
    }
    const std::vector<std::string> texts = drawnTexts(figure);
    EXPECT_TRUE(holds(texts, c.varied));
    EXPECT_TRUE(holds(texts, "displacement Δ (t)"));
    const bool named = std::any_of(texts.begin(), texts.end(), [&](const std::string& t) {
      return !c.constant.empty() && t.find(c.constant) != std::string::npos;
    });
    EXPECT_EQ(!c.constant.empty(), named);
    EXPECT_EQ(c.constant.empty(), holds(texts, "installed power P (kW)"));
  }
}

TEST(SweepFigure, AMultiStartCountsItsOptimaAndFailedStarts) {
  // Three starts of one case: two reach one optimum, the third fails.
  const Study study = gridStudy(0, 3);
  SweepFigure figure;
  ASSERT_EQ("", figure.plan(study, sweepInputColumns(study), 3, 1));
  const int statuses[] = {0, 0, 3};
  for (std::size_t row = 0; row < study.size(); ++row) {
    figure.record(study.caseAt(row), outcome(statuses[row], 284));
  }
  const std::vector<std::string> texts = drawnTexts(figure);
  EXPECT_TRUE(holds(texts, "Multi-start: 3 starts, 0 impossible, 1 failed; 1 distinct optimum; "
                           "all finished starts agree exactly"));
  EXPECT_TRUE(holds(texts, "failed start"));
}

}  // namespace
}  // namespace shipopt::detail
