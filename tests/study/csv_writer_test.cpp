/*
 * Checks the text that csvField and csvLine produce, first against literal strings and then by
 * reading it back with parseCsv. The round trip ties writer and reader together: a change to the
 * quoting on one side must still suit the other.
 */
#include "study/csv_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "study/csv_reader.h"

namespace shipopt::detail {
namespace {

TEST(CsvWriter, QuotesOnlyFieldsThatNeedIt) {
  // Blanks at either end force quotes, blanks inside do not. A lone quote becomes four: it is
  // doubled, then enclosed.
  const struct {
    std::string field;
    std::string expected;
  } cases[] = {
      {"plain", "plain"},
      {"", ""},
      {"1.5e-07", "1.5e-07"},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"\"", "\"\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\r", "\"cr\r\""},
      {" padded", "\" padded\""},
      {"padded\t", "\"padded\t\""},
      {"in side", "in side"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(csvField(c.field), c.expected);
  }
}

TEST(CsvWriter, LinesReadBackToTheSameFields) {
  const std::vector<std::vector<std::string>> rows = {
      {"case", "note", "x"},
      {"a,b", "say \"hi\"", ""},
      {"", "", ""},
      {"\r\n", "\n", "\"\""},
  };
  std::string text;
  // The rows need equal widths, because the reader refuses a record whose field count differs from
  // the header's. The first row comes back as the header, hence r - 1 below.
  for (const auto& row : rows) text += csvLine(row);
  const CsvDocument document = parseCsv(text, "round-trip");
  ASSERT_TRUE(document.ok) << document.message;
  ASSERT_EQ(document.records.size(), rows.size() - 1);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const CsvRecord& record = r == 0 ? document.header : document.records[r - 1];
    ASSERT_EQ(record.fields.size(), rows[r].size());
    for (std::size_t f = 0; f < rows[r].size(); ++f) EXPECT_EQ(record.fields[f].text, rows[r][f]);
  }
}

TEST(CsvWriter, ALoneEmptyFieldIsNotAnEmptyLine) {
  // Without the quotes the line would be a bare line feed, which the reader skips as empty, and
  // the record would be lost.
  EXPECT_EQ(csvLine({""}), "\"\"\n");
  const CsvDocument document = parseCsv("label\n" + csvLine({""}), "one column");
  ASSERT_TRUE(document.ok) << document.message;
  ASSERT_EQ(document.records.size(), 1u);
  EXPECT_EQ(document.records[0].fields[0].text, "");
}

}  // namespace
}  // namespace shipopt::detail
