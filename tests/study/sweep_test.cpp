/*
 * Runs runSweep over a small cases file with a fake picture, then checks the returned status, the
 * row stream and the calls the picture received. The fake copies the stream's contents when it is
 * planned and when it is drawn, which lets a test check the order of rows and picture calls after
 * the run has ended. Each test writes its cases file into its own temporary folder.
 */
#include "study/sweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "../e2e/run_support.h"
#include "report/sweep_rows.h"

namespace shipopt::detail {
namespace {

// The expected counts of 3 further down rest on these three data rows, so adding or removing a
// case means changing them too.
constexpr char kCases[] =
    "case,requirements.deadweight,length\n"
    "reference,,\n"
    "heavier,170000,\n"
    "short start,,250\n";

// A picture that draws nothing and notes when it was asked what, and what the rows' stream
// held by then.
class FakePicture : public SweepPicture {
 public:
  // Keeps a reference, so pass the same stream that runSweep writes to, and declare it before the
  // picture so that it outlives it.
  explicit FakePicture(const std::ostringstream& out) : out_(out) {}

  std::string plan(const Study& study, const std::vector<CaseColumn>&,
                   const SweepSettings&) override {
    outAtPlan = out_.str();
    plannedCases = study.size();
    // Empty lets the sweep go ahead; any other text makes it end as kRefused.
    return refusal;
  }
  void record(const Case&, const CaseOutcome&) override { ++recorded; }
  std::string draw() override {
    outAtDraw = out_.str();
    ++drawn;
    return failure;
  }

  std::string refusal;  // what plan() says
  std::string failure;  // what draw() says
  std::string outAtPlan, outAtDraw;
  std::size_t plannedCases = 0;
  int recorded = 0;  // one thread runs the cases in these tests
  int drawn = 0;

 private:
  const std::ostringstream& out_;
};

struct Folder {
  // Must stay declared before cases, whose initializer reads it; the constructor body then writes
  // the file once both are set.
  std::string path = makeTemporaryDirectory();
  std::string cases = path + "/cases.csv";
  Folder() { writeFileBytes(cases, kCases); }
};

SweepSettings oneThread(const std::string& cases) {
  SweepSettings settings;
  settings.casesFile = cases;
  // record() increments a plain int without a lock, so more threads could race on it.
  settings.defaults.threads = 1;
  return settings;
}

TEST(Sweep, ARefusalIsAStatusAndWritesNothing) {
  const Folder folder;
  const struct {
    const char* name;
    std::string casesFile;
    std::string dumpDir;
    std::string pictureRefusal;
    SweepFault fault;
    std::string message;  // or, of a fault its client words, the item it names
  } cases[] = {
      {"no cases file", folder.path + "/none.csv", "", "", SweepFault::kMessage,
       folder.path + "/none.csv"},
      {"dump folder missing", folder.cases, folder.path + "/none", "",
       SweepFault::kDumpDirNotFolder, folder.path + "/none"},
      {"picture refused", folder.cases, "", "--plot: no\x01picture", SweepFault::kMessage,
       "--plot: no\\x01picture"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SweepSettings settings = oneThread(c.casesFile);
    settings.dumpDir = c.dumpDir;
    settings.outputPath = folder.path + "/rows.csv";
    settings.plotPath = folder.path + "/study.svg";
    std::ostringstream out;
    FakePicture picture(out);
    picture.refusal = c.pictureRefusal;
    const SweepStatus status =
        runSweep(settings, SweepRows(SweepFormat::kCsv, false), &picture, out, nullptr);
    EXPECT_EQ(SweepEnd::kRefused, status.end);
    EXPECT_EQ(c.fault, status.fault);
    if (c.fault == SweepFault::kMessage) {
      // A substring match, which leaves room for other words around the item. The picture's
      // control byte 1 must come back as the four printable characters \x01.
      EXPECT_NE(std::string::npos, status.message.find(c.message)) << status.message;
    } else {
      EXPECT_EQ(c.message, status.item);
    }
    EXPECT_EQ("", out.str());
    EXPECT_FALSE(fileExists(settings.outputPath));
    EXPECT_EQ(0, picture.drawn);
  }
}

TEST(Sweep, APictureIsPlannedBeforeTheFirstRowAndDrawnAfterTheLast) {
  const Folder folder;
  for (const char* failure : {"", "gnuplot stopped"}) {
    SCOPED_TRACE(failure);
    const SweepSettings settings = [&] {
      SweepSettings s = oneThread(folder.cases);
      s.plotPath = folder.path + "/study.svg";
      return s;
    }();
    std::ostringstream out;
    FakePicture picture(out);
    picture.failure = failure;
    const SweepStatus status =
        runSweep(settings, SweepRows(SweepFormat::kJsonLines, false), &picture, out, nullptr);
    // The empty string starts with its terminator and so expects kFinished; "gnuplot stopped"
    // expects kOutputFailed.
    EXPECT_EQ(*failure == '\0' ? SweepEnd::kFinished : SweepEnd::kOutputFailed, status.end);
    EXPECT_EQ(failure, status.message);
    // Also the field's initial value, so it is the count of planned cases below that proves plan()
    // ran.
    EXPECT_EQ("", picture.outAtPlan);
    EXPECT_EQ(3u, picture.plannedCases);
    EXPECT_EQ(3, picture.recorded);
    EXPECT_EQ(1, picture.drawn);
    // The rows are all out before the picture is drawn, and stay when it fails.
    EXPECT_EQ(out.str(), picture.outAtDraw);
    const std::string rows = out.str();
    // JSON Lines has no header, so three cases give exactly three newlines.
    EXPECT_EQ(3, std::count(rows.begin(), rows.end(), '\n'));
  }
}

TEST(Sweep, APictureNotAskedForIsNeverPlanned) {
  const Folder folder;
  std::ostringstream out;
  FakePicture picture(out);
  // oneThread() sets no plotPath, so this refusal must go unheard; a call to plan() would also
  // leave plannedCases at 3.
  picture.refusal = "would refuse";
  const SweepStatus status = runSweep(oneThread(folder.cases), SweepRows(SweepFormat::kCsv, false),
                                      &picture, out, nullptr);
  EXPECT_EQ(SweepEnd::kFinished, status.end) << status.message;
  EXPECT_EQ(0u, picture.plannedCases);
  EXPECT_EQ(0, picture.recorded);
}

}  // namespace
}  // namespace shipopt::detail
