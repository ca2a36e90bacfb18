#include "app/presented_run.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "../e2e/run_support.h"

namespace shipopt::detail {
namespace {

// A picture that draws nothing and notes what it was asked, and what the run had written by
// the time it was drawn.
class FakePicture : public RunPicture {
 public:
  explicit FakePicture(const std::ostringstream& out) : out_(out) {}

  std::string plan(const std::string& path) override {
    planned = path;
    return refusal;
  }
  std::string draw(const ShipData&, const Problem&, Objective,
                   const OptimizeResult& result) override {
    outAtDraw = out_.str();
    drawnPasses = result.passes;
    ++drawn;
    return failure;
  }

  std::string refusal, failure;  // what plan() and draw() say
  std::string planned, outAtDraw;
  int drawnPasses = -1;
  int drawn = 0;

 private:
  const std::ostringstream& out_;
};

// An exact run from the reference start, which converges, with its history and picture.
RunSettings exactRun(const std::string& dir) {
  RunSettings settings;
  settings.problem = Problem{};
  settings.problemFile.clear();
  settings.options.method = SubproblemMethod::kExact;
  settings.historyPath = dir + "/h.csv";
  settings.plotPath = dir + "/run.svg";
  return settings;
}

TEST(PresentedRun, ARefusedPictureIsBadInputBeforeTheRunAndWritesNothing) {
  const std::string dir = makeTemporaryDirectory();
  std::ostringstream out;
  FakePicture picture(out);
  picture.refusal = "gnuplot cannot draw\x01 here";
  std::vector<std::string> told;
  const RunStatus status = presentRun(exactRun(dir), &picture, out,
                                      [&](const std::string& m) { told.push_back(m); });
  EXPECT_EQ(kExitBadInput, status.status);
  EXPECT_EQ("gnuplot cannot draw\\x01 here", status.message);
  EXPECT_EQ(dir + "/run.svg", picture.planned);
  EXPECT_EQ(0, picture.drawn);
  EXPECT_EQ("", out.str());
  EXPECT_TRUE(told.empty());
  EXPECT_FALSE(fileExists(dir + "/h.csv"));
}

TEST(PresentedRun, ThePictureIsDrawnOnceTheRunsOutputIsComplete) {
  for (const char* failure : {"", "gnuplot stopped"}) {
    SCOPED_TRACE(failure);
    const std::string dir = makeTemporaryDirectory();
    RunSettings settings = exactRun(dir);
    settings.report = true;
    std::ostringstream out;
    FakePicture picture(out);
    picture.failure = failure;
    const RunStatus status = presentRun(settings, &picture, out, [](const std::string&) {});
    EXPECT_EQ(*failure == '\0' ? kExitFinished : kExitOutputFailed, status.status);
    EXPECT_EQ(failure, status.message);
    EXPECT_EQ(1, picture.drawn);
    EXPECT_GT(picture.drawnPasses, 0);
    EXPECT_EQ(out.str(), picture.outAtDraw);
    EXPECT_NE(std::string::npos, out.str().find("Building Cost = "));
    EXPECT_NE(std::string::npos, out.str().find("converged"));  // the report, after the text
  }
}

// What the run tells its user goes through the client's hand, each without the program's
// prefix, in the order the run meets it.
TEST(PresentedRun, WarningsAndTheEndAreToldAsTheyHappen) {
  RunSettings settings;
  Problem problem;
  problem.design = {247.371, 48.4894, 27.931, 0.682995};
  problem.constraintCount = 7;
  settings.problem = problem;
  settings.problemFile.clear();
  settings.options.method = SubproblemMethod::kExact;
  settings.options.maxPasses = 2;
  std::ostringstream out;
  std::vector<std::string> told;
  const RunStatus status =
      presentRun(settings, nullptr, out, [&](const std::string& m) { told.push_back(m); });
  EXPECT_EQ(kExitCannotContinue, status.status);
  EXPECT_EQ("", status.message);
  EXPECT_EQ((std::vector<std::string>{
                "warning: the start's length 247.371 m is below its lower bound 250 m; the run "
                "goes on",
                "no convergence within 2 passes"}),
            told);
}

}  // namespace
}  // namespace shipopt::detail
