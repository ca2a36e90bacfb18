/*
 * Checks that a study's rows survive in a journal file when the run stops before its end. The
 * helpers write a journal and drop the object without removing the file, then open a second object
 * on the same path, resume it, replay the stored bytes and add a further row. The tests put
 * damaged, foreign and absent files in that path and check what resume reports and what is left on
 * disk. A journal takes rows only after start or a successful resume.
 */
#include "files/row_journal.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "../e2e/run_support.h"

namespace shipopt::detail {
namespace {

// The line break inside the cases value checks that an entry's value may span lines in the file
// and still compare equal on resume.
const std::vector<JournalEntry> kStudy = {
    {"version", "1.1.0"}, {"cases", "a.csv\nb"}, {"qp", "exact"}};

// A journal of `rows`, one batch per row, left as a killed study leaves it.
void journalOf(const std::string& path, const std::vector<std::string>& rows) {
  RowJournal journal(path, 1);
  ASSERT_TRUE(journal.start(kStudy)) << journal.message();
  for (const std::string& row : rows) ASSERT_TRUE(journal.add(row)) << journal.message();
}

// Joins the pieces that replay hands over, so callers compare the whole text however it was split.
// It returns a value, so it has to use EXPECT, as gtest's ASSERT macros compile only in void
// functions.
std::string replayed(RowJournal& journal) {
  std::string bytes;
  EXPECT_TRUE(journal.replay([&](const std::string& rows) {
    bytes += rows;
    return true;
  })) << journal.message();
  return bytes;
}

// Resumes the journal at `path`, which must give back `rows` and `bytes`, and adds `more`.
void resumeAndAdd(const std::string& path, std::size_t rows, const std::string& bytes,
                  const std::string& more) {
  RowJournal journal(path, 1);
  const JournalResume found = journal.resume(kStudy);
  ASSERT_TRUE(found.ok) << found.message;
  EXPECT_EQ(found.rows, rows);
  EXPECT_EQ(replayed(journal), bytes);
  ASSERT_TRUE(journal.add(more));
}

TEST(RowJournal, AResumedJournalGivesBackItsRowsAndGoesOn) {
  const std::string path = makeTemporaryDirectory() + "/out.csv.journal";
  // The second row has a line break inside its quotes, so three rows take four lines: the count
  // must follow the rows added, not the line ends.
  journalOf(path, {"1,a\n", "2,\"b\nc\"\n", "3,d\n"});
  resumeAndAdd(path, 3, "1,a\n2,\"b\nc\"\n3,d\n", "4,e\n");
  RowJournal again(path, 1);
  EXPECT_EQ(again.resume(kStudy).rows, 4u);
  EXPECT_EQ(replayed(again), "1,a\n2,\"b\nc\"\n3,d\n4,e\n");
  again.remove();
  EXPECT_FALSE(fileExists(path));
}

// However a crash cuts the last batch, or garbles it, the batches before it are the rows.
TEST(RowJournal, ATornLastBatchIsDropped) {
  const std::string dir = makeTemporaryDirectory();
  const std::string whole = dir + "/whole.journal";
  journalOf(whole, {"1,a\n", "22,bb\n"});
  const std::string bytes = readFileBytes(whole);
  // No row contains this word, so the last match is the header of the second batch. The cuts run
  // from losing that whole batch to losing only the file's final byte.
  const std::string::size_type lastBatch = bytes.rfind("batch ");
  for (std::size_t cut = lastBatch; cut < bytes.size(); ++cut) {
    SCOPED_TRACE("cut at byte " + std::to_string(cut));
    const std::string path = dir + "/torn.journal";
    writeFileBytes(path, bytes.substr(0, cut));
    // The new row is shorter than the one torn off, 4 bytes against 6, so remains of the old batch
    // could show behind it when the file is resumed again.
    resumeAndAdd(path, 1, "1,a\n", "2,b\n");
    RowJournal again(path, 1);
    EXPECT_EQ(again.resume(kStudy).rows, 2u);
    EXPECT_EQ(replayed(again), "1,a\n2,b\n");
  }
  std::string garbled = bytes;
  // The length stays the same and one byte changes, so the damage cannot be told from the file's
  // size.
  garbled[garbled.size() - 2] = 'X';
  const std::string path = dir + "/garbled.journal";
  writeFileBytes(path, garbled);
  RowJournal journal(path, 1);
  EXPECT_EQ(journal.resume(kStudy).rows, 1u);
}

// A journal of another study, or a file that is none, is refused and left as it was.
TEST(RowJournal, AnotherStudysJournalOrAnotherFileIsRefusedAndKept) {
  const std::string dir = makeTemporaryDirectory();
  const std::string path = dir + "/out.csv.journal";
  journalOf(path, {"1,a\n"});
  const std::string before = readFileBytes(path);
  const struct {
    const char* name;
    std::vector<JournalEntry> study;
    std::string message;
  } others[] = {
      {"other value",
       {{"version", "1.1.0"}, {"cases", "a.csv\nb"}, {"qp", "branching"}},
       "its qp is 'exact', this study's 'branching'"},
      {"other version",
       {{"version", "1.2.0"}, {"cases", "a.csv\nb"}, {"qp", "exact"}},
       "its version is '1.1.0', this study's '1.2.0'"},
      {"other cases",
       {{"version", "1.1.0"}, {"cases", "a.csv"}, {"qp", "exact"}},
       "its cases is 'a.csv\\nb', this study's 'a.csv'"},
      {"entry more",
       {{"version", "1.1.0"}, {"cases", "a.csv\nb"}, {"qp", "exact"}, {"seed", "1"}},
       "it records nothing where this study has 'seed'"},
  };
  // The cases share one file, so a refusal that altered it would also upset the cases after it.
  for (const auto& other : others) {
    SCOPED_TRACE(other.name);
    RowJournal journal(path, 1);
    const JournalResume found = journal.resume(other.study);
    EXPECT_FALSE(found.ok);
    EXPECT_EQ(found.message, path + " belongs to another study: " + other.message);
    EXPECT_EQ(readFileBytes(path), before);
  }
  const std::string mine = dir + "/notes.journal";
  writeFileBytes(mine, "my notes\n\n");
  RowJournal journal(mine, 1);
  EXPECT_EQ(journal.resume(kStudy).message, mine + " is no journal of a study");
  // Starting afresh is refused here too, since it would overwrite a file that is no journal.
  EXPECT_FALSE(journal.start(kStudy));
  EXPECT_EQ(journal.message(),
            mine + " is in the way of the study's journal and is not one: move it away");
  EXPECT_EQ(readFileBytes(mine), "my notes\n\n");
}

TEST(RowJournal, NoJournalToResumeStartsOne) {
  const std::string path = makeTemporaryDirectory() + "/out.csv.journal";
  {
    // The block destroys this object before the next one opens the same path. Resume alone makes
    // the journal ready for add, with no call to start.
    RowJournal journal(path, 1);
    const JournalResume found = journal.resume(kStudy);
    ASSERT_TRUE(found.ok) << found.message;
    EXPECT_EQ(found.rows, 0u);
    ASSERT_TRUE(journal.add("1,a\n"));
  }
  RowJournal again(path, 1);
  EXPECT_EQ(again.resume(kStudy).rows, 1u);
}

}  // namespace
}  // namespace shipopt::detail
