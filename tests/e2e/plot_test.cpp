// Pictures of whole runs: the program drawn by the gnuplot on PATH, the pictures read back by
// xmllint and libpng.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "../plot/picture_checks.h"
#include "run_support.h"
#include "descent/library.h"

namespace shipopt::detail {
namespace {

const std::string kFixtures = SHIPOPT_FIXTURES;
constexpr char kReference[] = "4 14\n264 45 23.2 0.8214\n1 0.5 0.001 0.001\n";

// Constraints that depend on breadth or depth alone, in the constraint table's order.
constexpr int kFreeboard = 3, kBreadthLower = 8, kDepthUpper = 11;
// The weight balance's halves: weights <= displacement, weights >= displacement.
constexpr int kWeightsBelow = 0, kWeightsAbove = 1;

bool holds(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST(RunPicture, SvgOfAnExactRunHoldsBothPanelsAndEveryBoundary) {
  const std::string dir = makeTemporaryDirectory();
  const std::string fixture = kFixtures + "/exact-runs/reference";
  writeFileBytes(dir + "/ship.txt", readFileBytes(fixture + "/ship.txt"));
  const RunOutcome run = runBinary(dir, {"--qp=exact", "--plot=run.svg"});
  EXPECT_EQ(0, run.status);
  EXPECT_EQ("", run.err);
  EXPECT_EQ(readFileBytes(fixture + "/stdout"), run.out);  // the picture changes no byte
  EXPECT_EQ((std::vector<std::string>{"run.svg", "ship.txt"}), filesIn(dir));
  ASSERT_EQ("", xmlProblem(dir + "/run.svg"));
  const std::vector<std::string> texts = svgTexts(readFileBytes(dir + "/run.svg"));
  // The run converges after 56 passes at (284, 45, 26, 0.80239): breadth and depth held
  // there. The freeboard and the bounds of breadth and depth do not vary in the plane.
  for (const char* text :
       {"Optimum 64.3 M USD at L 284 m, B 45 m, D 26 m, Cb 0.802 — 56 passes",
        "L 284 m, Cb 0.802, 64.3 M USD", "Design space at breadth B = 45 m, depth D = 26 m (held)",
        "length L (m)", "block coefficient C_B (–)", "objective (–)", "pass", "ε1 = 0.001",
        "ε2 = 0.001", "accepted designs", "start", "final design"}) {
    EXPECT_TRUE(holds(texts, text)) << text;
  }
  // Every other boundary is labelled with its name in the constraint table, but the weight
  // balance's two halves: they are the one curve, labelled once.
  for (int j = 0; j < kConstraintCount; ++j) {
    const std::string name = constraintName(ShipData{}, j);
    const bool constantInPlane = j == kFreeboard || (j >= kBreadthLower && j <= kDepthUpper);
    const bool half = j == kWeightsBelow || j == kWeightsAbove;
    EXPECT_EQ(!constantInPlane && !half, holds(texts, name)) << name;
  }
  EXPECT_EQ(1, std::count(texts.begin(), texts.end(), "weight balance"));
}

// The designer's picture is in money: its title the optimum's cost and design, the objective
// axis and contours the building cost in millions of the ship data's currency.
TEST(RunPicture, TheOptimizeCommandsPictureStatesTheOptimumInMoney) {
  const std::string dir = makeTemporaryDirectory();
  writeFileBytes(dir + "/euro.toml", "[economics]\ncurrency = \"EUR\"\n");
  const RunOutcome run = runBinary(dir, {"optimize", "euro.toml", "--plot=run.svg"});
  ASSERT_EQ(0, run.status) << run.err;
  ASSERT_EQ("", xmlProblem(dir + "/run.svg"));
  const std::vector<std::string> texts = svgTexts(readFileBytes(dir + "/run.svg"));
  for (const char* text :
       {"Optimum 59.9 M EUR at L 266 m, B 45 m, D 24.6 m, Cb 0.846 — 3 passes",
        "L 266 m, Cb 0.846, 59.9 M EUR", "building cost (M EUR)", "weight balance"}) {
    EXPECT_TRUE(holds(texts, text)) << text;
  }
  EXPECT_FALSE(holds(texts, "objective (–)"));
}

// Along the deadweight the optimum changes regime: a light ship sits at the least length with
// spare capacity bound, a heavy one at the block coefficient's limit and the least freeboard
// (the building-cost fixture's optimum at 160 000 t). Each binding constraint is a row of the
// binding panel; the cost's axis names the currency.
TEST(StudyPicture, AOneParameterStudyShowsWhichConstraintsBindInEachRegime) {
  const std::string dir = makeTemporaryDirectory();
  const RunOutcome run = runBinary(
      dir, {"sweep", "--objective=building-cost", "--grid", "requirements.deadweight=120000:170000:6",
            "--plot=one.svg", "--output=rows.csv"});
  ASSERT_EQ(0, run.status) << run.err;
  ASSERT_EQ("", xmlProblem(dir + "/one.svg"));
  const std::vector<std::string> texts = svgTexts(readFileBytes(dir + "/one.svg"));
  for (const char* text : {"Binding constraints", "weights", "capacity", "L lower", "B fixed",
                           "Cb limit", "freeboard", "building cost (M USD)"}) {
    EXPECT_TRUE(holds(texts, text)) << text;
  }
  EXPECT_FALSE(holds(texts, "L upper"));  // no optimum of these reaches 284 m
}

// Over deadweight × speed (the admiralty law) the regimes are parted by lines and named by
// what they hold beyond the weight balance and the fixed breadth: the least length and the
// capacity for light ships, the least freeboard and the Watson–Gilfillan limit for heavy ones.
TEST(StudyPicture, ATwoParameterStudyPartsAndNamesItsRegimes) {
  const std::string dir = makeTemporaryDirectory();
  writeFileBytes(dir + "/admiralty.toml", "[model]\nmachinery = \"admiralty\"\n");
  const RunOutcome run = runBinary(
      dir, {"sweep", "--objective=building-cost", "--ship=admiralty.toml", "--grid",
            "requirements.deadweight=140000:160000:5", "--grid",
            "requirements.service_speed=12:16:3", "--plot=two.svg", "--output=rows.csv"});
  ASSERT_EQ(0, run.status) << run.err;
  ASSERT_EQ("", xmlProblem(dir + "/two.svg"));
  const std::vector<std::string> texts = svgTexts(readFileBytes(dir + "/two.svg"));
  for (const char* text :
       {"regime boundary", "capacity, L lower", "freeboard, Cb limit", "building cost (M USD)"}) {
    EXPECT_TRUE(holds(texts, text)) << text;
  }
  EXPECT_FALSE(holds(texts, "weights, capacity, L lower"));  // what binds everywhere is not said
}

TEST(RunPicture, PngOfTheClassicRunHasItsSizeAndIsNotBlank) {
  const std::string dir = makeTemporaryDirectory();
  writeFileBytes(dir + "/ship.txt", kReference);
  const RunOutcome run = runBinary(dir, {"--plot=run.png"});
  EXPECT_EQ(0, run.status);
  EXPECT_EQ(kReferenceStartStall, run.err);
  const std::string cases = kFixtures + "/cases/reference-start";
  EXPECT_EQ(readFileBytes(cases + "/stdout"), run.out);
  EXPECT_EQ(readFileBytes(cases + "/output.txt"), readFileBytes(dir + "/output.txt"));
  const PngPicture png = readPng(dir + "/run.png");
  ASSERT_TRUE(png.ok) << png.why;
  EXPECT_EQ(1280u, png.width);
  EXPECT_EQ(720u, png.height);
  // Shading, lines and text in many colours; a blank or failed drawing has one or two.
  const std::set<uint32_t> colours(png.pixels.begin(), png.pixels.end());
  EXPECT_GT(colours.size(), 50u);
  const size_t white = std::count(png.pixels.begin(), png.pixels.end(), 0xFFFFFFu);
  EXPECT_LT(white, png.pixels.size() * 9 / 10);
}

TEST(RunPicture, AChangedShipIsDrawnWithItsOwnBoundsAndOptimum) {
  const std::string dir = makeTemporaryDirectory();
  const std::string fixture = kFixtures + "/changed-ship";
  writeFileBytes(dir + "/ship.txt", readFileBytes(fixture + "/ship.txt"));
  writeFileBytes(dir + "/ship.toml", readFileBytes(fixture + "/ship.toml"));
  const RunOutcome run = runBinary(dir, {"--qp=exact", "--ship=ship.toml", "--plot=run.svg"});
  EXPECT_EQ(0, run.status) << run.err;
  ASSERT_EQ("", xmlProblem(dir + "/run.svg"));
  const std::vector<std::string> texts = svgTexts(readFileBytes(dir + "/run.svg"));
  // SciPy and NLopt put the optimum at B = 40.156173, D = 25.865292 (reference_optimum.py).
  EXPECT_TRUE(holds(texts, "Design space at breadth B = 40.1562 m, depth D = 25.8653 m (held)"));
  EXPECT_TRUE(holds(texts, "length >= 200"));
  EXPECT_TRUE(holds(texts, "length <= 225"));
  EXPECT_FALSE(holds(texts, "length <= 284"));
}

TEST(RunPicture, RefusedBeforeTheRunWithNothingWritten) {
  const std::string noGnuplot = makeTemporaryDirectory();
  const struct {
    const char* name;
    std::vector<std::string> args;
    ShellWrap shell;
    std::string err;
  } cases[] = {
      {"gnuplot missing",
       {"--plot=run.svg"},
       {"PATH=" + noGnuplot + ";", ""},
       "shipopt: cannot draw plots: gnuplot is not installed (no gnuplot on PATH; the Debian "
       "package gnuplot-nox provides it)\n"},
      {"an unknown format",
       {"--plot=run.pdf"},
       {},
       "shipopt: cannot tell the picture format of 'run.pdf': the name must end in .svg or "
       ".png\n"},
      {"the problem file",
       {"--plot=./ship.txt"},
       {},
       "shipopt: --plot=./ship.txt would overwrite the problem file ship.txt\n"},
      {"the history file",
       {"--history=h.csv", "--plot=h.csv"},
       {},
       "shipopt: --plot=h.csv would overwrite the history file h.csv\n"},
      {"the tableau file",
       {"--plot=output.txt"},
       {},
       "shipopt: --plot=output.txt would overwrite the tableau file output.txt\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = makeTemporaryDirectory();
    writeFileBytes(dir + "/ship.txt", kReference);
    const RunOutcome run = runBinary(dir, c.args, c.shell);
    EXPECT_EQ(1, run.status);
    EXPECT_EQ("", run.out);
    EXPECT_EQ(c.err, run.err);
    EXPECT_EQ(std::vector<std::string>{"ship.txt"}, filesIn(dir));
    EXPECT_EQ(kReference, readFileBytes(dir + "/ship.txt"));
  }
}

TEST(RunPicture, APictureThatCannotBeWrittenIsStatusFourAfterTheRunsOutput) {
  // A gnuplot that lists its terminals but fails to draw, as one short of a font might.
  const std::string fakes = makeTemporaryDirectory();
  writeFakeGnuplot(fakes,
                   "script=$(cat); case \"$script\" in *GPVAL_TERMINALS*) echo 'svg pngcairo';;"
                   " *) echo 'no font here' >&2; exit 1;; esac");
  const struct {
    const char* name;
    std::string plot;
    ShellWrap shell;
    std::string err;
  } cases[] = {
      {"a folder that does not exist",
       "missing/run.svg",
       {},
       "shipopt: cannot write missing/run.svg: No such file or directory\n"},
      {"gnuplot fails",
       "run.svg",
       {"PATH=" + fakes + ":$PATH;", ""},
       "shipopt: cannot draw run.svg: gnuplot failed (exit status 1): no font here\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = makeTemporaryDirectory();
    writeFileBytes(dir + "/ship.txt", kReference);
    const RunOutcome run = runBinary(dir, {"--history=h.csv", "--plot=" + c.plot}, c.shell);
    EXPECT_EQ(4, run.status);
    EXPECT_EQ(kReferenceStartStall + c.err, run.err);
    // The run's own output is complete and kept.
    EXPECT_EQ(readFileBytes(kFixtures + "/cases/reference-start/stdout"), run.out);
    EXPECT_EQ((std::vector<std::string>{"h.csv", "output.txt", "ship.txt"}), filesIn(dir));
    const std::string history = readFileBytes(dir + "/h.csv");
    // The header, the start and one pass.
    EXPECT_EQ(3, std::count(history.begin(), history.end(), '\n'));
  }
}

}  // namespace
}  // namespace shipopt::detail
