/*
 * Checks how a table or a grid, multiplied by spread starts, becomes a numbered list of cases, and
 * how those cases are handed out. A study made by studyFromTable holds its table whole and answers
 * caseAt for any row. Studies from studyFromCsvText and studyFromCsvFile are streamed and are read
 * through a CaseCursor, which threads share. The held study is the reference: the streamed ones
 * must give the same cases, lines and refusals. The last test changes a file between making the
 * study and running it.
 */
#include "study/study.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "../e2e/run_support.h"
#include "study/case_cursor.h"
#include "study/study_runner.h"

namespace shipopt::detail {
namespace {

bool knownKey(std::string_view key) { return key == "requirements.deadweight"; }

// Goes through parseCsv, caseTableFrom and studyFromTable, the path that holds the table whole.
// With the default spread no "start" column is added to the inputs.
Study tableStudy(const std::string& text, const StartSpread& spread = {}) {
  StudyBuild build =
      studyFromTable(caseTableFrom(parseCsv(text, "s.csv"), "s.csv", knownKey), spread);
  EXPECT_TRUE(build.ok) << build.message;
  // The move is needed to avoid a copy, since a member of a local variable is not moved from
  // implicitly.
  return std::move(build.study);
}

TEST(Study, TableRowsAreCasesInFileOrder) {
  const Study study = tableStudy("case,gamma\na,1\nb,\nc,x\n");
  ASSERT_EQ(study.size(), 3u);
  EXPECT_EQ(study.inputColumns(), (std::vector<std::string>{"case", "gamma"}));
  const Case b = study.caseAt(1);
  EXPECT_EQ(b.row, 1u);
  EXPECT_EQ(b.label, "b");
  // An empty cell leaves the setting unset rather than zero, while the inputs below keep the cell
  // as an empty text.
  EXPECT_FALSE(b.gamma);
  EXPECT_EQ(b.inputs, (std::vector<std::string>{"b", ""}));
  EXPECT_EQ(study.caseAt(2).refusal, "s.csv:4:3: gamma: 'x' is not a finite number");
}

TEST(Study, SpreadStartsMultiplyEveryCaseBaseSlowest) {
  const int starts = 3;
  const Study study = tableStudy("case,requirements.deadweight\na,100\nb,200\n", {starts, 11});
  // Relies on latinHypercube giving the same points again for the same two arguments as the
  // spread.
  const std::vector<UnitPoint> points = latinHypercube(starts, 11);
  ASSERT_EQ(study.size(), 6u);
  EXPECT_EQ(study.inputColumns(),
            (std::vector<std::string>{"case", "requirements.deadweight", "start"}));
  const char* labels[] = {"a", "a", "a", "b", "b", "b"};
  for (std::size_t row = 0; row < study.size(); ++row) {
    SCOPED_TRACE(row);
    const Case c = study.caseAt(row);
    EXPECT_EQ(c.row, row);
    EXPECT_EQ(c.label, labels[row]);
    // The row is the table row times starts, plus the start: row 4 is 1 · 3 + 1, case b with start
    // 1.
    EXPECT_EQ(c.startIndex, static_cast<int>(row % starts));
    EXPECT_EQ(c.unitStart, points[row % starts]);
    EXPECT_EQ(c.inputs.back(), std::to_string(row % starts));
  }
}

TEST(Study, GridPointsAreCases) {
  std::vector<GridAxis> axes(2);
  ASSERT_TRUE(caseColumnFor("requirements.deadweight", knownKey, axes[0].column));
  axes[0].first = 100;
  axes[0].last = 300;
  axes[0].count = 3;
  ASSERT_TRUE(caseColumnFor("gamma", knownKey, axes[1].column));
  // The count of this axis is left at its default, which must be 1 for the study to have 3 · 1 · 2
  // = 6 cases.
  axes[1].first = 0.5;
  axes[1].last = 0.5;
  StudyBuild build = studyFromGrid(axes, {2, 1});
  ASSERT_TRUE(build.ok) << build.message;
  ASSERT_EQ(build.study.size(), 6u);
  const Case c = build.study.caseAt(5);  // the third grid point, second start
  ASSERT_EQ(c.shipData.size(), 1u);
  EXPECT_EQ(c.shipData[0].value, 300.0);
  EXPECT_EQ(c.gamma, 0.5);
  EXPECT_EQ(c.startIndex, 1);
  EXPECT_EQ(c.inputs, (std::vector<std::string>{"300", "0.5", "1"}));
}

TEST(Study, StartsAloneSpreadTheDefaultCase) {
  StudyBuild build = studyFromGrid({}, {4, 2});
  ASSERT_TRUE(build.ok) << build.message;
  // No axes make one grid point, and four starts make four cases of it.
  ASSERT_EQ(build.study.size(), 4u);
  EXPECT_EQ(build.study.caseAt(3).unitStart, latinHypercube(4, 2)[3]);
}

TEST(Study, RefusesWhatCannotBeAStudy) {
  std::vector<GridAxis> twice(2);
  caseColumnFor("gamma", knownKey, twice[0].column);
  caseColumnFor("gamma", knownKey, twice[1].column);
  const StudyBuild axisTwice = studyFromGrid(twice);
  EXPECT_FALSE(axisTwice.ok);
  EXPECT_EQ(axisTwice.fault, StudyFault::kAxisTwice);
  EXPECT_EQ(axisTwice.item, "gamma");
  // The values just outside the range on either side; kMaxStarts itself is accepted below.
  for (const int starts : {-1, kMaxStarts + 1}) {
    const StudyBuild spread = studyFromGrid({}, {starts, 0});
    EXPECT_FALSE(spread.ok) << starts;
    EXPECT_EQ(spread.fault, StudyFault::kStartsOutOfRange) << starts;
  }
  EXPECT_TRUE(studyFromGrid({}, {kMaxStarts, 0}).ok);
  std::vector<GridAxis> huge(5);
  for (GridAxis& axis : huge) axis.count = 1 << 20;  // 2¹⁰⁰ points
  // The axes need different names, or the study could be refused for an axis given twice before
  // its points are counted.
  for (int i = 0; i < 5; ++i) huge[i].column.name = "axis" + std::to_string(i);
  EXPECT_EQ(studyFromGrid(huge).message, "the grid has too many points to number");
  EXPECT_EQ(studyFromTable(caseTableFrom(parseCsv("x\n", "s.csv"), "s.csv", knownKey)).message,
            "s.csv:1:1: unknown column 'x'");
}

// What a case holds that comes from its record, to compare cases made two ways.
std::string described(const Case& c) {
  // Leaves out the unit start and the parsed gamma, so a wrong gamma shows only through the inputs
  // or the refusal.
  std::string text = std::to_string(c.row) + "@" + std::to_string(c.line) + " " + c.label + " " +
                     std::to_string(c.startIndex) + " [" + c.refusal + "]";
  for (const std::string& input : c.inputs) text += " |" + input;
  for (const ShipDataSetting& s : c.shipData) text += " " + s.key + "=" + std::to_string(s.value);
  return text;
}

// The cases a cursor hands out, each thread with a claim of its own, put in position order.
std::vector<std::string> casesThroughCursor(const Study& study, const Shard& shard, int threads,
                                            std::size_t first = 0) {
  // One cursor serves all the threads. The position n that it gives is a place within the shard,
  // not a row of the study.
  CaseCursor cursor(study, shard, first);
  // Sized for the whole shard, also when the cursor starts later. Positions before first stay
  // empty, as they do in the expected list of the caller.
  std::vector<std::string> cases(cursor.size());
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    // The threads write to cases without a lock, which holds as long as the cursor gives each
    // position to one thread only. The claim, n and the case belong to the thread and are reused
    // from call to call.
    workers.emplace_back([&] {
      CaseCursor::Claim claim;
      std::size_t n = 0;
      Case c;
      while (cursor.next(n, c, &claim)) cases[n] = described(c);
    });
  }
  for (std::thread& worker : workers) worker.join();
  // Asked only after the joins, when no thread can still be reading.
  EXPECT_FALSE(cursor.failed()) << cursor.message();
  return cases;
}

// A table read record by record as its cases run gives every case, line and refusal that the
// table held whole gives, in each shard, with spread starts, from any position, on any number
// of threads, from a text or from a file.
TEST(Study, AStreamedTableGivesTheCasesOfTheTableHeldWhole) {
  std::string text = "case,requirements.deadweight,gamma\n";
  for (int r = 0; r < 200; ++r) {
    text += (r % 7 == 0 ? "\"multi\nline " : "\"") + std::to_string(r) + "\"," +
            std::to_string(100000 + r) + "," +
            (r % 5 == 0   ? "x"
             : r % 3 == 0 ? ""
                          : "0.5") +
            (r % 11 == 0 ? "\r\n\n" : "\n");
  }
  const std::string path = makeTemporaryDirectory() + "/s.csv";
  writeFileBytes(path, text);
  const struct {
    int starts;
    Shard shard;
    std::size_t first;
  } runs[] = {{0, {0, 1}, 0}, {0, {2, 7}, 0},  {3, {0, 1}, 0},
              {3, {1, 4}, 0}, {2, {0, 1}, 57}, {4, {3, 5}, 11}};
  // The value first is a position within the shard and may fall between the starts of one record.
  // With 2 starts, position 57 is record 28 at start 1. With 4 starts in shard 3 of 5, position 11
  // is row 3 + 11 · 5 = 58, record 14 at start 2.
  for (const auto& run : runs) {
    SCOPED_TRACE(std::to_string(run.starts) + " starts, shard " + std::to_string(run.shard.index) +
                 "/" + std::to_string(run.shard.count) + " from " + std::to_string(run.first));
    const StartSpread spread{run.starts, 3};
    const Study held = tableStudy(text, spread);
    std::vector<std::string> expected(run.shard.size(held.size()));
    for (std::size_t n = run.first; n < expected.size(); ++n) {
      expected[n] = described(held.caseAt(run.shard.row(n)));
    }
    const StudyBuild fromText = studyFromCsvText(text, "s.csv", spread, knownKey);
    ASSERT_TRUE(fromText.ok) << fromText.message;
    EXPECT_TRUE(fromText.study.streamed());
    EXPECT_EQ(fromText.study.size(), held.size());
    EXPECT_EQ(fromText.study.inputColumns(), held.inputColumns());
    for (int threads : {1, 4}) {
      EXPECT_EQ(casesThroughCursor(fromText.study, run.shard, threads, run.first), expected);
    }
    const StudyBuild fromFile = studyFromCsvFile(path, spread, knownKey);
    ASSERT_TRUE(fromFile.ok) << fromFile.message;
    std::vector<std::string> fileCases =
        casesThroughCursor(fromFile.study, run.shard, 3, run.first);
    // Refusals from the file name its path, so it is changed to the name that the held table was
    // given.
    for (std::string& c : fileCases) {
      const std::string::size_type at = c.find(path);
      if (at != std::string::npos) c.replace(at, path.size(), "s.csv");
    }
    EXPECT_EQ(fileCases, expected);
  }
}

// A streamed table refuses what the held one refuses, with the same words.
TEST(Study, AStreamedTableRefusesAsTheTableHeldWhole) {
  // The last two faults lie beyond the first record. A streamed study must therefore find them
  // while it is being made, not when its cases run.
  const char* texts[] = {"", "x\n", "gamma,gamma\n1,2\n", "gamma\n1\n\"2\n",
                         "case,gamma\na,1\nb\n"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    const StudyBuild held =
        studyFromTable(caseTableFrom(parseCsv(text, "s.csv"), "s.csv", knownKey));
    const StudyBuild streamed = studyFromCsvText(text, "s.csv", {}, knownKey);
    EXPECT_FALSE(held.ok);
    EXPECT_FALSE(streamed.ok);
    EXPECT_EQ(streamed.message, held.message);
  }
}

// A cases file cut short or spoilt after the study was made stops the run with why, rather
// than running cases of a table that is no longer the one surveyed.
TEST(Study, ACasesFileChangedUnderItsStudyStopsTheRun) {
  const struct {
    const char* name;
    std::string changed;
    std::string message;
  } changes[] = {
      {"cut short", "gamma\n1\n",
       "s.csv changed while the study read it: it ended after 1 of its 3 records"},
      {"spoilt", "gamma\n1\n\"2\n",
       "s.csv changed while the study read it: s.csv:3:1: a quoted field that never closes"},
  };
  for (const auto& change : changes) {
    SCOPED_TRACE(change.name);
    const std::string dir = makeTemporaryDirectory();
    const std::string path = dir + "/s.csv";
    writeFileBytes(path, "gamma\n1\n2\n3\n");
    const StudyBuild build = studyFromCsvFile(path, {}, knownKey);
    ASSERT_TRUE(build.ok) << build.message;
    // Comes after the study was made from three good records, so the run meets a table that no
    // longer matches what the study counted.
    writeFileBytes(path, change.changed);  // the same file, rewritten in place
    std::vector<std::string> rows;
    StudyRunOptions options;
    const StudyRunSummary summary = runStudyRows(
        build.study, options, [](const Case& c) { return std::to_string(c.row); },
        [&](const std::string& row) {
          rows.push_back(row);
          return true;
        });
    EXPECT_TRUE(summary.inputFailed);
    std::string message = summary.message;
    // Loops because the message of "spoilt" names the path twice. It ends because the shorter
    // s.csv put in its place cannot contain the path.
    for (std::string::size_type at; (at = message.find(path)) != std::string::npos;) {
      message.replace(at, path.size(), "s.csv");
    }
    EXPECT_EQ(message, change.message);
    // The first record is the same in both versions, so row 0 still reaches the sink before the
    // run stops.
    EXPECT_EQ(rows, std::vector<std::string>{"0"});
  }
}

}  // namespace
}  // namespace shipopt::detail
