#include "plot/plot_target.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "../e2e/run_support.h"
#include "picture_checks.h"
#include "synthetic_figures.h"

namespace shipopt::detail {

namespace {

using shipopt::detail::PlotOutcome;
using shipopt::detail::PlotStatus;
using shipopt::detail::PlotTarget;

// A PNG that shows something: this much of it is not background, in this many colours.
constexpr double kMinInkShare = 0.03;
constexpr size_t kMinColours = 16;

class PlotTargetTest : public ::testing::Test {
 protected:
  void SetUp() override { directory_ = makeTemporaryDirectory(); }
  void TearDown() override {
    for (const std::string& name : filesIn(directory_)) {
      std::remove((directory_ + "/" + name).c_str());
    }
    rmdir(directory_.c_str());
  }
  // A target on the installed gnuplot.
  PlotTarget target(const std::string& name, shipopt::detail::PlotSize size = {}) {
    PlotTarget t;
    const PlotOutcome outcome = shipopt::detail::preparePlot(directory_ + "/" + name, size, t);
    EXPECT_EQ(PlotStatus::kOk, outcome.status) << outcome.message;
    return t;
  }
  std::string directory_;
};

bool contains(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

void expectSvgWithTexts(const std::string& path, const std::vector<std::string>& wanted) {
  ASSERT_EQ("", xmlProblem(path));
  const std::vector<std::string> texts = svgTexts(readFileBytes(path));
  for (const std::string& text : wanted) EXPECT_TRUE(contains(texts, text)) << text;
}

void expectPngShowingSomething(const std::string& path, uint32_t width, uint32_t height) {
  const PngPicture png = readPng(path);
  ASSERT_TRUE(png.ok) << png.why;
  EXPECT_EQ(width, png.width);
  EXPECT_EQ(height, png.height);
  const uint32_t background = png.pixels.front();
  const size_t ink = std::count_if(png.pixels.begin(), png.pixels.end(),
                                   [&](uint32_t p) { return p != background; });
  EXPECT_GT(static_cast<double>(ink), kMinInkShare * static_cast<double>(png.pixels.size()));
  EXPECT_GE(std::set<uint32_t>(png.pixels.begin(), png.pixels.end()).size(), kMinColours);
}

TEST_F(PlotTargetTest, RunFigureSvgHoldsPanelsAxesAndEveryBoundaryLabel) {
  const PlotTarget t = target("run.svg");
  const shipopt::detail::RunFigure figure = syntheticRunFigure();
  ASSERT_EQ(PlotStatus::kOk, shipopt::detail::drawFigure(t, figure).status);
  std::vector<std::string> wanted = {"Convergence: 40 passes",
                                     "Design space at breadth B = 45 m, depth D = 26 m (held)",
                                     "length L (m)",
                                     "block coefficient C_B (–)",
                                     "pass",
                                     "objective (–)",
                                     "ε1 = 0.001",
                                     "ε2 = 0.001",
                                     "penalty rose",
                                     "start",
                                     "final design"};
  for (const shipopt::detail::GridConstraint& c : figure.grid.constraints) wanted.push_back(c.name);
  wanted.push_back("feasible designs");
  expectSvgWithTexts(t.path, wanted);
  const std::vector<std::string> texts = svgTexts(readFileBytes(t.path));
  EXPECT_EQ(1, std::count(texts.begin(), texts.end(), "weight balance"));
}

// The rows (x, y) of the data block `name` of a script; blank lines skipped.
std::vector<std::pair<double, double>> dataBlock(const std::string& script,
                                                 const std::string& name) {
  std::vector<std::pair<double, double>> rows;
  const std::string head = "$" + name + " << EOD\n";
  const size_t begin = script.find(head);
  if (begin == std::string::npos) return rows;
  const size_t from = begin + head.size();
  std::istringstream block(script.substr(from, script.find("EOD\n", from) - from));
  for (std::string line; std::getline(block, line);) {
    std::istringstream row(line);
    double x = 0, y = 0;
    if (row >> x >> y) rows.push_back({x, y});
  }
  return rows;
}

TEST_F(PlotTargetTest, TheEqualityIsOneCurveStrongWhereTheInequalitiesHold) {
  // The synthetic weight balance Cb = 0.66 + 0.004 (284 − L) runs across lengths 245 to 290.
  // There the fullness 45 Cb / L ≤ 0.152 holds down to L = 243.4 and the curved boundary
  // (L − 250)² / 900 + 10 (Cb − 0.9) ≤ 0.2 everywhere on it: the bound L ≤ 284 alone cuts it.
  // The feasible part thus spans 245 to 284, the rest 284 to 290, to an eighth of a 1.125 m
  // cell.
  const std::string script = shipopt::detail::runFigureScript(syntheticRunFigure(), {"svg", {}});
  const auto feasible = dataBlock(script, "g1"), rest = dataBlock(script, "g1rest");
  ASSERT_FALSE(feasible.empty());
  ASSERT_FALSE(rest.empty());
  const auto byLength = [](const auto& a, const auto& b) { return a.first < b.first; };
  const double eighth = 1.125 / 8;
  EXPECT_NEAR(245, std::min_element(feasible.begin(), feasible.end(), byLength)->first, 1e-9);
  EXPECT_NEAR(284, std::max_element(feasible.begin(), feasible.end(), byLength)->first, eighth);
  EXPECT_NEAR(284, std::min_element(rest.begin(), rest.end(), byLength)->first, eighth);
  EXPECT_NEAR(290, std::max_element(rest.begin(), rest.end(), byLength)->first, 1e-9);
  for (const auto& [l, cb] : feasible) EXPECT_NEAR(0.66 + 0.004 * (284 - l), cb, 1e-9);
  // Neither side of the equality is shaded. The shading's 91 × 91 samples step 0.5 m and
  // 0.005: sample (50, 20) is (270 m, 0.6), below the curve, and (50, 60) is (270 m, 0.8),
  // above it, both clear of the three inequalities; set 0 is the unshaded one.
  const size_t at = script.find("$shade << EOD\n");
  ASSERT_NE(std::string::npos, at);
  std::istringstream matrix(script.substr(at + 14));
  std::vector<std::vector<int>> sets;
  for (std::string line; std::getline(matrix, line) && line != "EOD";) {
    std::istringstream row(line);
    sets.emplace_back(std::istream_iterator<int>(row), std::istream_iterator<int>());
  }
  ASSERT_EQ(91u, sets.size());
  EXPECT_EQ(0, sets[20][50]);
  EXPECT_EQ(0, sets[60][50]);
  EXPECT_NE(0, sets[20][90]);  // beyond L = 284: the length bound's side
}

TEST_F(PlotTargetTest, PngHasTheRequestedSizeOnEitherPngTerminal) {
  for (const char* terminal : {"pngcairo", "png"}) {
    SCOPED_TRACE(terminal);
    PlotTarget t = target("run.png", {900, 520});
    t.terminal.name = terminal;  // as on a gnuplot built without cairo
    const PlotOutcome outcome = shipopt::detail::drawFigure(t, syntheticRunFigure());
    ASSERT_EQ(PlotStatus::kOk, outcome.status) << outcome.message;
    expectPngShowingSomething(t.path, 900, 520);
  }
}

TEST_F(PlotTargetTest, StudyFiguresAsSvgAndPng) {
  struct Case {
    const char* name;
    std::function<PlotOutcome(const PlotTarget&)> draw;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {"one parameter",
       [](const PlotTarget& t) { return shipopt::detail::drawFigure(t, syntheticOneParameterStudy()); },
       {"Optimal design against requirements.deadweight (t): 21 cases, 3 impossible, 3 failed",
        "breadth B = 45 m in every optimum", "length L (m)", "depth D (m)",
        "block coefficient C_B (–)", "building cost (million currency units)",
        "installed power P (kW)", "displacement Δ (t)", "failed case (below the values)", "impossible case (below the values)",
        "requirements.deadweight (t)"}},
      {"two parameters",
       [](const PlotTarget& t) { return shipopt::detail::drawFigure(t, syntheticTwoParameterStudy()); },
       {"Building cost over requirements.deadweight (t) × requirements.serviceSpeed (knots), "
        "optimal length as contours; 63 cases, 2 impossible, 1 failed",
        "building cost (million currency units)", "L = 260 m", "L = 270 m", "failed case",
        "impossible case"}},
      {"multi-start",
       [](const PlotTarget& t) { return shipopt::detail::drawFigure(t, syntheticMultiStartStudy()); },
       // 3.741 − 3.6923072617 = 0.0486927383, 1.3 % of the best; the nine at the one optimum
       // are one, 2e-9 apart, the start at 250 m another.
       {"Multi-start: 12 starts, 1 impossible, 1 failed; 2 distinct optima; final objectives "
        "spread over 0.0486927 (1.3 % of the best)",
        "final objective (–)", "start", "failed start", "impossible start", "length L (m)",
        "block coefficient C_B (–)", "optimum", "Starts and where they ended"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PlotTarget svg = target("study.svg");
    ASSERT_EQ(PlotStatus::kOk, c.draw(svg).status);
    expectSvgWithTexts(svg.path, c.texts);
    // A quantity with one value in every optimum has no panel.
    EXPECT_FALSE(contains(svgTexts(readFileBytes(svg.path)), "breadth B (m)"));
    const PlotTarget png = target("study.png", {800, 450});
    ASSERT_EQ(PlotStatus::kOk, c.draw(png).status);
    expectPngShowingSomething(png.path, 800, 450);
  }
}

TEST_F(PlotTargetTest, OneParameterStudiesCountEachEndAndShowOnlyOptimaAsValues) {
  using shipopt::detail::CaseEnd;
  struct Case {
    const char* name;
    std::vector<CaseEnd> ends;  // of five cases
    std::string counts;
    bool band;  // cases without an optimum get a band below the values
  };
  const CaseEnd o = CaseEnd::kOptimum, i = CaseEnd::kImpossible, f = CaseEnd::kFailed;
  const Case cases[] = {
      {"all optimal", {o, o, o, o, o}, "5 cases, 0 impossible, 0 failed", false},
      {"two impossible", {o, o, o, i, i}, "5 cases, 2 impossible, 0 failed", true},
      {"one of each", {o, f, o, i, o}, "5 cases, 1 impossible, 1 failed", true},
      {"none optimal", {f, i, f, i, f}, "5 cases, 2 impossible, 3 failed", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shipopt::detail::OneParameterStudy study = syntheticOneParameterStudy(5);
    for (size_t k = 0; k < c.ends.size(); ++k) {
      study.cases[k].end = c.ends[k];
      // Where a case without an optimum stopped is no value of the figure's: far off here.
      if (c.ends[k] != o) study.cases[k].buildingCost = 1e3;
    }
    const PlotTarget t = target("one.svg");
    ASSERT_EQ(PlotStatus::kOk, shipopt::detail::drawFigure(t, study).status);
    const std::vector<std::string> texts = svgTexts(readFileBytes(t.path));
    EXPECT_TRUE(contains(texts, "Optimal design against requirements.deadweight (t): " + c.counts));
    const std::string script = shipopt::detail::studyFigureScript(study, {"svg", {}});
    EXPECT_EQ(c.band, script.find("set object 1 rect") != std::string::npos);
    // The cost panel's values (in millions) are the optima's alone.
    for (const auto& [parameter, cost] : dataBlock(script, "q4")) {
      EXPECT_GT(cost, 50.0) << parameter;
    }
  }
}

TEST_F(PlotTargetTest, PowerAndDisplacementGetPanelsOnlyWhereTheOptimaDiffer) {
  struct Case {
    const char* name;
    bool powerVaries, displacementVaries;
    std::string constants;           // the line under the title
    std::vector<std::string> drawn;  // panels' value axes
    std::vector<std::string> absent;
  };
  const std::string power = "installed power P (kW)", displacement = "displacement Δ (t)";
  const Case cases[] = {
      {"both vary (the admiralty law)", true, true, "breadth B = 45 m in every optimum",
       {power, displacement}, {}},
      {"the reference ship's machinery", false, true,
       "breadth B = 45 m and installed power P = 19000 kW in every optimum", {displacement},
       {power}},
      {"both fixed", false, false,
       "breadth B = 45 m, installed power P = 19000 kW and displacement Δ = 210000 t in every "
       "optimum",
       {}, {power, displacement}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shipopt::detail::OneParameterStudy study = syntheticOneParameterStudy(9);
    for (shipopt::detail::StudyCase& one : study.cases) {
      // Where a case without an optimum stopped neither varies a quantity nor is drawn.
      if (one.end != shipopt::detail::CaseEnd::kOptimum) {
        one.power = one.displacement = 1e9;
        continue;
      }
      if (!c.powerVaries) one.power = 19000;
      if (!c.displacementVaries) one.displacement = 210000;
    }
    const PlotTarget t = target("one.svg");
    ASSERT_EQ(PlotStatus::kOk, shipopt::detail::drawFigure(t, study).status);
    const std::vector<std::string> texts = svgTexts(readFileBytes(t.path));
    EXPECT_TRUE(contains(texts, c.constants));
    for (const std::string& label : c.drawn) EXPECT_TRUE(contains(texts, label)) << label;
    for (const std::string& label : c.absent) EXPECT_FALSE(contains(texts, label)) << label;
    // Length, depth, block coefficient and cost come first (q1 … q4), then the two.
    const std::string script = shipopt::detail::studyFigureScript(study, {"svg", {}});
    for (size_t panel = 5; panel <= 4 + c.drawn.size(); ++panel) {
      const auto values = dataBlock(script, "q" + std::to_string(panel));
      EXPECT_FALSE(values.empty());
      for (const auto& [parameter, value] : values) EXPECT_LT(value, 1e9) << parameter;
    }
    EXPECT_TRUE(dataBlock(script, "q" + std::to_string(5 + c.drawn.size())).empty());
  }
  // Seven panels and the key take two rows of four; the picture has them all.
  const PlotTarget png = target("one.png", {1280, 720});
  ASSERT_EQ(PlotStatus::kOk, shipopt::detail::drawFigure(png, syntheticOneParameterStudy()).status);
  expectPngShowingSomething(png.path, 1280, 720);
}

TEST_F(PlotTargetTest, OptimaAllAlikeAreStatedLegiblyAndLongConstantsAreBrokenIntoLines) {
  // With every optimum the same, the picture had no panel, a key of nothing and one line of
  // all seven values, cut at both edges.
  struct Case {
    const char* name;
    bool lengthVaries;
    std::vector<std::string> texts;   // the picture's texts besides the title, in order
    bool panels;
  };
  const Case cases[] = {
      {"every optimum the same", false,
       {"Every optimum is the same:", "length L = 284 m", "breadth B = 45 m", "depth D = 26 m",
        "block coefficient C_B = 0.8", "building cost = 64 million currency units",
        "installed power P = 19000 kW", "displacement Δ = 210000 t"},
       false},
      {"one varies, six alike", true,
       // 105 characters, then the power's 28 would pass 130.
       {"breadth B = 45 m, depth D = 26 m, block coefficient C_B = 0.8, building cost = 64 "
        "million currency units,",
        "installed power P = 19000 kW and displacement Δ = 210000 t in every optimum"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shipopt::detail::OneParameterStudy study = syntheticOneParameterStudy(3);
    for (size_t k = 0; k < study.cases.size(); ++k) {
      shipopt::detail::StudyCase& one = study.cases[k];
      one.end = shipopt::detail::CaseEnd::kOptimum;
      one.length = c.lengthVaries ? 250.0 + 10.0 * static_cast<double>(k) : 284.0;
      one.breadth = 45;
      one.depth = 26;
      one.blockCoefficient = 0.8;
      one.buildingCost = 64e6;
      one.power = 19000;
      one.displacement = 210000;
    }
    const PlotTarget t = target("same.svg");
    ASSERT_EQ(PlotStatus::kOk, shipopt::detail::drawFigure(t, study).status);
    const std::vector<std::string> texts = svgTexts(readFileBytes(t.path));
    EXPECT_TRUE(contains(texts, "Optimal design against requirements.deadweight (t): 3 cases, 0 "
                                "impossible, 0 failed"));
    for (const std::string& line : c.texts) EXPECT_TRUE(contains(texts, line)) << line;
    for (const std::string& text : texts) {
      EXPECT_LE(text.size(), shipopt::detail::kMaxFigureLineCharacters) << text;
    }
    EXPECT_EQ(c.panels, contains(texts, "optimum of a case"));  // the key of the panels
    EXPECT_EQ(c.panels, contains(texts, "length L (m)"));
  }
}

TEST_F(PlotTargetTest, DistinctOptimaAreThoseApartByMoreThanAMillionth) {
  struct Case {
    const char* name;
    std::vector<double> lengths;  // of each start's final design, the rest alike
    std::string verdict;
  };
  const Case cases[] = {
      {"one optimum", {284, 284, 284}, "1 distinct optimum"},
      {"within a millionth", {284, 284 * (1 + 0.9e-6), 284 * (1 - 0.9e-6)}, "1 distinct optimum"},
      {"beyond a millionth", {284, 284 * (1 + 1.1e-6), 284}, "2 distinct optima"},
      {"three", {250, 284, 267}, "3 distinct optima"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shipopt::detail::MultiStartStudy study;
    for (size_t k = 0; k < c.lengths.size(); ++k) {
      study.starts.push_back({shipopt::detail::CaseEnd::kOptimum, 3.7, {260, 45, 23, 0.6 + 0.1 * k},
                              {c.lengths[k], 45, 26, 0.8}});
    }
    const std::string script = shipopt::detail::studyFigureScript(study, {"svg", {}});
    EXPECT_NE(std::string::npos,
              script.find("3 starts, 0 impossible, 0 failed; " + c.verdict + "; all finished "
                          "starts agree exactly"))
        << script.substr(0, 2000);
    // Each start is joined to where it ended.
    EXPECT_EQ(2 * c.lengths.size(), dataBlock(script, "links").size());
  }
}

TEST_F(PlotTargetTest, AGridLengthCommonToEveryCaseIsStatedNotContoured) {
  // The optimum of the ratio objective sits at L = 284 m whatever the deadweight and speed;
  // the runs stop within about a millimetre of it, which contours would draw as structure.
  struct Case {
    const char* name;
    std::function<double(size_t)> length;  // of the case at this index
    std::function<double(size_t)> cost;
    std::string title;
    bool contours;
    std::string titleLine2 = "";  // the title's second line, if it has one
  };
  const shipopt::detail::TwoParameterStudy genuine = syntheticTwoParameterStudy();
  const std::string over =
      "Building cost over requirements.deadweight (t) × requirements.serviceSpeed (knots)";
  const Case cases[] = {
      {"one length", [](size_t) { return 284.0; },
       [&](size_t i) { return genuine.cases[i].buildingCost; },
       over + ", optimal length L = 284 m everywhere; 63 cases, 2 impossible, 1 failed", false},
      {"one length to within a millimetre",
       [](size_t i) { return 283.999034016814 + 1.025784e-3 * static_cast<double>(i % 5) / 4; },
       [&](size_t i) { return genuine.cases[i].buildingCost; },
       over + ", optimal length L = 284 m everywhere; 63 cases, 2 impossible, 1 failed", false},
      // 180 characters would run past the picture's left edge: the title takes two lines.
      {"one length and one cost", [](size_t) { return 250.0; },
       [](size_t i) { return 5.66e7 * (1 + 1e-9 * static_cast<double>(i % 2)); },
       over + " (56.6 million everywhere),", false,
       "optimal length L = 250 m everywhere; 63 cases, 2 impossible, 1 failed"},
      // 0.1 m over the grid is 3.5e-4 of the length: a real if small change.
      {"lengths 0.1 m apart",
       [](size_t i) { return 284.0 + 0.1 * static_cast<double>(i % 9) / 8; },
       [&](size_t i) { return genuine.cases[i].buildingCost; },
       over + ", optimal length as contours; 63 cases, 2 impossible, 1 failed", true},
      {"lengths spread over the grid", [&](size_t i) { return genuine.cases[i].length; },
       [&](size_t i) { return genuine.cases[i].buildingCost; },
       over + ", optimal length as contours; 63 cases, 2 impossible, 1 failed", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shipopt::detail::TwoParameterStudy study = genuine;
    for (size_t i = 0; i < study.cases.size(); ++i) {
      study.cases[i].length = c.length(i);
      study.cases[i].buildingCost = c.cost(i);
    }
    const PlotTarget t = target("grid.svg");
    ASSERT_EQ(PlotStatus::kOk, shipopt::detail::drawFigure(t, study).status);
    expectSvgWithTexts(t.path, {c.title, "failed case", "impossible case"});
    if (!c.titleLine2.empty()) expectSvgWithTexts(t.path, {c.titleLine2});
    const std::vector<std::string> texts = svgTexts(readFileBytes(t.path));
    const bool labelled = std::any_of(texts.begin(), texts.end(), [](const std::string& text) {
      return text.rfind("L = ", 0) == 0;
    });
    EXPECT_EQ(c.contours, labelled);
    EXPECT_EQ(c.contours, contains(texts, "optimal length (m)"));
  }
}

TEST_F(PlotTargetTest, CasesAtOneLengthHaveOnlyTheirRimContoured) {
  // Columns 0–4 of the 9 × 7 grid sit on the length's bound of 250 m, give or take the
  // optimizer's 1e-4 m; from there the length grows by 5 m a column. The 250 m line is the
  // rim of that stretch, column 4, and nothing inside it.
  shipopt::detail::TwoParameterStudy study = syntheticTwoParameterStudy();
  const size_t nx = study.xValues.size();
  for (size_t n = 0; n < study.cases.size(); ++n) {
    const size_t i = n % nx;
    study.cases[n].length = i <= 4 ? 250 + ((n * 7) % 3 - 1.0) * 1e-4 : 250 + 5.0 * (i - 4);
  }
  const std::string script = shipopt::detail::studyFigureScript(study, {"svg", {}});
  const size_t begin = script.find("$lengths << EOD\n");
  ASSERT_NE(std::string::npos, begin);
  std::istringstream block(script.substr(begin + 16, script.find("EOD\n", begin + 16) -
                                                          begin - 16));
  std::set<double> xs;
  for (std::string line; std::getline(block, line);) {
    std::istringstream row(line);
    double x = 0, y = 0;
    if (row >> x >> y) xs.insert(x);
  }
  ASSERT_FALSE(xs.empty());
  EXPECT_DOUBLE_EQ(study.xValues[4], *xs.begin());
}

TEST_F(PlotTargetTest, EdgeRecordsStillDraw) {
  // Each would make gnuplot's autoscaling fail (empty or flat ranges, a log axis with no
  // positive value) if the ranges were left to it.
  struct Case {
    const char* name;
    std::function<void(shipopt::detail::RunFigure&)> change;
  };
  const Case cases[] = {
      {"no pass", [](shipopt::detail::RunFigure& f) { f.passes.clear(), f.path.clear(); }},
      {"one pass", [](shipopt::detail::RunFigure& f) { f.passes.resize(1), f.path.resize(1); }},
      {"never violated, never a step",
       [](shipopt::detail::RunFigure& f) {
         for (shipopt::detail::RunPass& p : f.passes) p.maxViolation = p.stepSize = p.penalty = 0;
       }},
      {"flat objective",
       [](shipopt::detail::RunFigure& f) {
         std::fill(f.grid.objective.begin(), f.grid.objective.end(), 3.7);
         for (shipopt::detail::RunPass& p : f.passes) p.objective = 3.7;
       }},
      {"no constraint", [](shipopt::detail::RunFigure& f) { f.grid.constraints.clear(); }},
      {"infeasible everywhere",
       [](shipopt::detail::RunFigure& f) {
         for (double& g : f.grid.constraints[0].values) g = 1.0;
       }},
      {"many passes", [](shipopt::detail::RunFigure& f) { f = syntheticRunFigure(384, 61, 61); }},
      {"two by two grid", [](shipopt::detail::RunFigure& f) { f = syntheticRunFigure(5, 2, 2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shipopt::detail::RunFigure figure = syntheticRunFigure();
    c.change(figure);
    const PlotTarget t = target("edge.svg");
    const PlotOutcome outcome = shipopt::detail::drawFigure(t, figure);
    ASSERT_EQ(PlotStatus::kOk, outcome.status) << outcome.message;
    EXPECT_EQ("", xmlProblem(t.path));
  }
  shipopt::detail::OneParameterStudy allFailed = syntheticOneParameterStudy(3);
  for (shipopt::detail::StudyCase& c : allFailed.cases) {
    c.end = shipopt::detail::CaseEnd::kFailed;
    c.length = c.breadth = c.depth = c.blockCoefficient = c.buildingCost = NAN;
  }
  shipopt::detail::TwoParameterStudy gridFailed = syntheticTwoParameterStudy();
  for (shipopt::detail::GridCase& c : gridFailed.cases) c.end = shipopt::detail::CaseEnd::kImpossible;
  shipopt::detail::MultiStartStudy noStart;
  shipopt::detail::MultiStartStudy oneFailed;
  oneFailed.starts = {{shipopt::detail::CaseEnd::kFailed, NAN, {NAN, NAN, NAN, NAN}, {NAN, NAN, NAN, NAN}}};
  const PlotTarget t = target("edge.svg");
  for (const PlotOutcome& outcome :
       {shipopt::detail::drawFigure(t, allFailed), shipopt::detail::drawFigure(t, syntheticOneParameterStudy(1)),
        shipopt::detail::drawFigure(t, gridFailed), shipopt::detail::drawFigure(t, noStart),
        shipopt::detail::drawFigure(t, oneFailed)}) {
    EXPECT_EQ(PlotStatus::kOk, outcome.status) << outcome.message;
  }
}

TEST_F(PlotTargetTest, ConvergenceStartsAtPassZero) {
  // The start's objective and violation as pass 0, before pass 1; no direction or step yet.
  shipopt::detail::RunFigure figure = syntheticRunFigure(3);
  figure.startObjective = 3.975;
  figure.startViolation = 0.0567;
  figure.initialPenalty = 2.5;
  const std::string script = shipopt::detail::runFigureScript(figure, {"svg", {}});
  const size_t at = script.find("$passes << EOD\n");
  ASSERT_NE(std::string::npos, at);
  std::istringstream block(script.substr(at + 15));
  std::string first, second;
  std::getline(block, first);
  std::getline(block, second);
  EXPECT_EQ("0 3.975 0.0567 NaN NaN 2.5", first);
  EXPECT_EQ(0u, second.rfind("1 ", 0)) << second;
}

TEST_F(PlotTargetTest, PassesWherePenaltyRoseAreMarked) {
  // Penalty 10 on passes 1–4, 40 on 5–11, 95 after, from 0 before the first pass.
  const shipopt::detail::RunFigure figure = syntheticRunFigure();
  const std::string script = shipopt::detail::runFigureScript(figure, {"svg", {}});
  std::vector<std::string> marked;
  for (size_t at = script.find("set arrow from "); at != std::string::npos;
       at = script.find("set arrow from ", at + 1)) {
    marked.push_back(script.substr(at + 15, script.find(',', at) - at - 15));
  }
  EXPECT_EQ((std::vector<std::string>{"1", "5", "12"}), marked);
}

// The penalty axis's tics as the script sets them: "set y2tics ('10' 10, ...)".
std::string penaltyTicsOf(const std::string& script) {
  const size_t at = script.find("set y2tics (");
  if (at == std::string::npos) return "";
  return script.substr(at + 11, script.find('\n', at) - at - 11);
}

TEST_F(PlotTargetTest, PenaltyTicsKeepTheirLabelsApart) {
  // 10, 40 and 95 lie far apart on the log axis: each has its tic. A quasi-Newton run's
  // penalty nudged from 2.79805 to 2.89396 would print one label over the other: only the
  // value the run ended with keeps its tic.
  shipopt::detail::RunFigure figure = syntheticRunFigure();
  EXPECT_EQ("('10' 10, '40' 40, '95' 95)",
            penaltyTicsOf(shipopt::detail::runFigureScript(figure, {"svg", {}})));
  for (size_t k = 0; k < figure.passes.size(); ++k) {
    figure.passes[k].penalty = k < 2 ? 2.79805 : 2.89396;
  }
  EXPECT_EQ("('2.89396' 2.8939599999999999)", penaltyTicsOf(shipopt::detail::runFigureScript(figure, {"svg", {}})));
}

TEST_F(PlotTargetTest, StartsAreNumberedAsTheirRowsNumberThem) {
  // The synthetic study's failed start is its ninth, the row's start 8: its mark stands at 8,
  // and the axis spans starts 0 to 11.
  const std::string script =
      shipopt::detail::studyFigureScript(syntheticMultiStartStudy(), {"svg", {}});
  EXPECT_NE(std::string::npos, script.find("set arrow from 8,")) << script;
  EXPECT_NE(std::string::npos, script.find("set xrange [-0.5:11.5]")) << script;
}

TEST_F(PlotTargetTest, HostileNamesAreShownAndRunNothing) {
  const std::string marker = directory_ + "/ran";
  const std::string hostile = "x'\nsystem('touch " + marker + "')\n`touch " + marker +
                              "` @GPVAL_TERM <b>&amp; ]]> \xff end\\";
  // What the picture shows: line breaks as spaces, "]]>" broken, the stray byte replaced.
  const std::string shown = "x' system('touch " + marker + "') `touch " + marker +
                            "` @GPVAL_TERM <b>&amp; ]] > \xEF\xBF\xBD end\\";
  shipopt::detail::RunFigure run = syntheticRunFigure();
  run.grid.constraints[0].name = hostile;
  shipopt::detail::OneParameterStudy one = syntheticOneParameterStudy();
  one.parameter = hostile;
  shipopt::detail::TwoParameterStudy two = syntheticTwoParameterStudy();
  two.xParameter = hostile;
  const PlotTarget t = target("hostile.svg");
  for (const PlotOutcome& outcome :
       {shipopt::detail::drawFigure(t, run), shipopt::detail::drawFigure(t, one), shipopt::detail::drawFigure(t, two)}) {
    ASSERT_EQ(PlotStatus::kOk, outcome.status) << outcome.message;
    EXPECT_EQ("", xmlProblem(t.path));
    EXPECT_FALSE(fileExists(marker));
  }
  expectSvgWithTexts(t.path, {shown});
  shipopt::detail::drawFigure(t, run);
  expectSvgWithTexts(t.path, {shown});
}

TEST_F(PlotTargetTest, AnyFileNameIsWrittenAsGiven) {
  // The name never reaches the script: gnuplot writes to its standard output.
  const std::string name = "it's \"a\" `touch x` $HOME\nnext.svg";
  const PlotTarget t = target(name);
  ASSERT_EQ(PlotStatus::kOk, shipopt::detail::drawFigure(t, syntheticMultiStartStudy()).status);
  EXPECT_EQ(std::vector<std::string>{name}, filesIn(directory_));
  EXPECT_EQ("", xmlProblem(t.path));
}

TEST_F(PlotTargetTest, FailuresLeaveAnExistingFileAlone) {
  const std::string fakes = makeTemporaryDirectory();
  const std::string ran = directory_ + "/gnuplot-ran";
  writeFakeGnuplot(fakes, "touch '" + ran + "'; cat >/dev/null; echo 'boom' >&2; exit 1");
  PlotTarget t = target("kept.svg");
  t.gnuplot.executable = fakes + "/gnuplot";
  writeFileBytes(t.path, "old picture");

  PlotOutcome outcome = shipopt::detail::drawFigure(t, syntheticRunFigure());
  EXPECT_EQ(PlotStatus::kGnuplotFailed, outcome.status);
  EXPECT_EQ("cannot draw " + t.path + ": gnuplot failed (exit status 1): boom", outcome.message);
  EXPECT_EQ("old picture", readFileBytes(t.path));
  std::remove(ran.c_str());

  // An inconsistent record is refused before gnuplot runs.
  shipopt::detail::RunFigure bad = syntheticRunFigure();
  bad.grid.constraints[1].values.pop_back();
  outcome = shipopt::detail::drawFigure(t, bad);
  EXPECT_EQ(PlotStatus::kBadFigure, outcome.status);
  EXPECT_NE(std::string::npos, outcome.message.find("fullness Cb B / L")) << outcome.message;
  EXPECT_FALSE(fileExists(ran));
  EXPECT_EQ(std::vector<std::string>{"kept.svg"}, filesIn(directory_));
  std::remove((fakes + "/gnuplot").c_str());
  rmdir(fakes.c_str());
}

TEST_F(PlotTargetTest, AnUnwritableFileIsReportedAndNothingIsLeft) {
  PlotTarget t = target("x.svg");
  t.path = directory_ + "/missing/x.svg";
  const PlotOutcome outcome = shipopt::detail::drawFigure(t, syntheticMultiStartStudy());
  EXPECT_EQ(PlotStatus::kNotWritten, outcome.status);
  EXPECT_EQ("cannot write " + t.path + ": No such file or directory", outcome.message);
  EXPECT_TRUE(filesIn(directory_).empty());
}

TEST_F(PlotTargetTest, PreparingChecksTheNameThenGnuplot) {
  struct Case {
    const char* name;
    std::string searchPath;
    PlotStatus status;
  };
  const char* path = std::getenv("PATH");
  const Case cases[] = {
      {"run.svg", directory_, PlotStatus::kGnuplotMissing},
      {"run.jpg", directory_, PlotStatus::kUnknownFormat},  // refused without gnuplot
      {"run.png", path != nullptr ? path : "", PlotStatus::kOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlotTarget t;
    const PlotOutcome outcome =
        shipopt::detail::preparePlot(directory_ + "/" + c.name, {}, c.searchPath, t);
    EXPECT_EQ(c.status, outcome.status) << outcome.message;
  }
  EXPECT_TRUE(filesIn(directory_).empty());
}

}  // namespace

}  // namespace shipopt::detail
