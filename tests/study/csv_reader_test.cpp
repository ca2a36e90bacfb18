/*
 * Pins down what the CSV reader accepts, what it refuses and which positions it records, first
 * from text through parseCsv and then from disk through readCsvFile. The text parser is held
 * against tables written out by hand. It then serves as the reference for the file reader:
 * readThroughFile sends the same text through a file, and described turns both documents into
 * strings that must be equal, so content, positions and messages are compared at once.
 */
#include "study/csv_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../e2e/run_support.h"

namespace shipopt::detail {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Puts the header and the records into one list, so that a case can state its whole table as a
// single Rows value. Positions are dropped here; FieldsKnowWhereTheyStart covers them.
Rows texts(const CsvDocument& document) {
  Rows rows;
  // The loop has no condition because the header is copied even when there are no records, as in
  // the case "header only".
  for (const CsvRecord* record = &document.header;;) {
    std::vector<std::string> fields;
    for (const CsvField& field : record->fields) fields.push_back(field.text);
    rows.push_back(fields);
    // The header takes the first place in rows, so the next record's index is one less than the
    // rows copied: after the header alone, size 1 gives records[0].
    const std::size_t next = rows.size() - 1;
    if (next >= document.records.size()) break;
    record = &document.records[next];
  }
  return rows;
}

struct GoodCase {
  const char* name;
  std::string text;
  Rows expected;  // the header first
};

TEST(CsvReader, ReadsTheFormsOfFieldsAndLineBreaks) {
  // The byte order mark is a literal of its own because a hex escape takes in every hex digit
  // after it: written together, \xBF and the 'a' that follows would be read as one number.
  const GoodCase cases[] = {
      {"LF, last line ended", "a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}},
      {"CRLF, last line not ended", "a,b\r\n1,2", {{"a", "b"}, {"1", "2"}}},
      {"empty fields, also last", "a,b,c\n,,\n", {{"a", "b", "c"}, {"", "", ""}}},
      {"quoted comma", "a,b\n\"x,y\",2\n", {{"a", "b"}, {"x,y", "2"}}},
      {"doubled quotes", "a\n\"say \"\"hi\"\"\"\n", {{"a"}, {"say \"hi\""}}},
      {"quoted line breaks kept as written",
       "a,b\n\"1\r\n2\n3\",z\n",
       {{"a", "b"}, {"1\r\n2\n3", "z"}}},
      {"quoted empty field", "a,b\n\"\",2\n", {{"a", "b"}, {"", "2"}}},
      {"blanks are part of a field", "a,b\n 1 , 2\n", {{"a", "b"}, {" 1 ", " 2"}}},
      {"empty lines skipped", "\na,b\n\n1,2\r\n\r\n3,4\n\n", {{"a", "b"}, {"1", "2"}, {"3", "4"}}},
      {"byte order mark",
       "\xEF\xBB\xBF"
       "a\n1\n",
       {{"a"}, {"1"}}},
      {"header only", "a,b\n", {{"a", "b"}}},
  };
  for (const GoodCase& c : cases) {
    SCOPED_TRACE(c.name);
    const CsvDocument document = parseCsv(c.text, "t.csv");
    ASSERT_TRUE(document.ok) << document.message;
    EXPECT_EQ(texts(document), c.expected);
  }
}

struct BadCase {
  const char* name;
  std::string text;
  std::string message;
};

TEST(CsvReader, RefusesMalformedTablesNamingLineAndColumn) {
  const BadCase cases[] = {
      {"no text", "", "t.csv: no header row"},
      {"only empty lines", "\n\r\n", "t.csv: no header row"},
      {"short record", "a,b\n1,2\n3\n", "t.csv:3:1: a record of 1 fields under a header of 2"},
      {"long record", "a\n1,2\n", "t.csv:2:1: a record of 2 fields under a header of 1"},
      {"quote inside a field", "a,b\n1,x\"y\n", "t.csv:2:4: a quote inside an unquoted field"},
      {"text after closing quote", "a,b\n\"x\"y,2\n",
       "t.csv:2:4: text after the closing quote of a field"},
      {"quote never closes", "a,b\n1,\"open\nmore\n",
       "t.csv:2:3: a quoted field that never closes"},
      {"bare carriage return", "a,b\r1,2\n", "t.csv:1:4: a carriage return without a line feed"},
      {"bare carriage return after quotes", "\"a\"\rb\n",
       "t.csv:1:4: text after the closing quote of a field"},
      {"error after a multi-line field", "a,b\n\"1\n2\",3\nx\n",
       "t.csv:4:1: a record of 1 fields under a header of 2"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    const CsvDocument document = parseCsv(c.text, "t.csv");
    EXPECT_FALSE(document.ok);
    EXPECT_EQ(document.message, c.message);
    // A refusal leaves no records at all, not even good ones read before the fault, such as 1,2 in
    // "short record".
    EXPECT_TRUE(document.records.empty());
  }
}

TEST(CsvReader, FieldsKnowWhereTheyStart) {
  // Line 2 holds a quoted field over two lines, so the record on line 4 starts after it.
  const CsvDocument document = parseCsv("a,bb,c\n1,\"x\ny\",zz\n\n7,8,9\n", "t.csv");
  ASSERT_TRUE(document.ok) << document.message;
  ASSERT_EQ(document.records.size(), 2u);
  const CsvRecord& first = document.records[0];
  EXPECT_EQ(first.line, 2);
  EXPECT_EQ(first.fields[1].line, 2);
  EXPECT_EQ(first.fields[1].column, 3);
  EXPECT_EQ(first.fields[2].line, 3);
  EXPECT_EQ(first.fields[2].column, 4);
  EXPECT_EQ(document.header.fields[2].column, 6);
  EXPECT_EQ(document.records[1].line, 5);
  EXPECT_EQ(document.records[1].fields[2].column, 5);
}

// Everything a document holds, positions included, to compare two reads of one table.
std::string described(const CsvDocument& document) {
  std::string text = document.ok ? "ok\n" : "refused: " + document.message + "\n";
  // Appends to text by reference, so the header and the records are written in one form: the
  // record's line, then each field as [line,column] and its text.
  const auto record = [&](const CsvRecord& r) {
    text += std::to_string(r.line) + ":";
    for (const CsvField& f : r.fields) {
      text += " [" + std::to_string(f.line) + "," + std::to_string(f.column) + "]" + f.text;
    }
    text += "\n";
  };
  record(document.header);
  for (const CsvRecord& r : document.records) record(r);
  return text;
}

// Reads a text by way of a file and gives the result as if it had been read under the name t.csv,
// so that its message can be compared with that of parseCsv.
CsvDocument readThroughFile(const std::string& text) {
  const std::string path = makeTemporaryDirectory() + "/t.csv";
  writeFileBytes(path, text);
  CsvDocument document = readCsvFile(path);
  // The file's messages name its path; the text's name t.csv.
  const std::string::size_type at = document.message.find(path);
  // A message without the path is left alone; calling replace with npos as the position would
  // throw.
  if (at != std::string::npos) document.message.replace(at, path.size(), "t.csv");
  return document;
}

// A file is read a block at a time: whatever falls across the end of a block (a CRLF, a
// doubled quote, a quoted line break, a byte order mark, a fault) reads as it does in the
// whole text, and a field longer than a block is read whole.
TEST(CsvReader, AFileReadsAsItsWholeTextWhereverItsBlocksEnd) {
  const struct {
    const char* name;
    std::string tail;  // placed so that it starts a few bytes before the end of the first block
  } pieces[] = {
      {"CRLF", "1,2\r\n3,4\r\n"},
      {"doubled quote", "\"a\"\"b\",2\n"},
      {"quoted line break", "\"a\r\nb\",\"\n\"\n"},
      {"empty lines", "\n\r\n\n1,2\n"},
      {"short record", "1,2\n3\n"},
      {"bare carriage return", "1,2\r3,4\n"},
      {"quote never closes", "1,\"open\n"},
      {"text after closing quote", "\"x\"y,2\n"},
  };
  const std::string header = "a,b\n";
  for (const auto& piece : pieces) {
    // Moving the piece a byte at a time puts the end of the block at a different place in it. For
    // "CRLF" with 4 bytes before, 1,2 and the carriage return are the last bytes of the first
    // block and the line feed opens the second.
    for (std::size_t before = 0; before < 6; ++before) {
      SCOPED_TRACE(std::string(piece.name) + ", " + std::to_string(before) + " bytes before");
      // A record of one long field and an empty one fills the block up to the piece.
      const std::size_t pad = kCsvReadBlock - before - header.size() - 2;
      // The header, the padding, the comma and the line break add up to kCsvReadBlock - before
      // bytes, which is where the piece starts. The record 5,6 after it shows whether reading
      // carries on correctly past the join.
      const std::string text = header + std::string(pad, 'x') + ",\n" + piece.tail + "5,6\n";
      EXPECT_EQ(described(readThroughFile(text)), described(parseCsv(text, "t.csv")));
    }
  }
  const std::string mark = "\xEF\xBB\xBF";
  // More than two blocks long, so the field must be put together from at least three.
  const std::string longField = std::string(2 * kCsvReadBlock + 7, 'y');
  const std::string texts[] = {mark + "a\n1\n", "a,b\n\"" + longField + "\",1\n2,3\n",
                               "a\n" + longField};
  for (const std::string& text : texts) {
    EXPECT_EQ(described(readThroughFile(text)), described(parseCsv(text, "t.csv")));
  }
  // The comparison above would also hold if both readers cut the field short in the same way, so
  // its content is checked directly.
  EXPECT_EQ(readThroughFile(texts[1]).records[0].fields[0].text, longField);
}

TEST(CsvReader, NamesAFileThatCannotBeReadAndWhy) {
  const CsvDocument missing = readCsvFile("/nonexistent/cases.csv");
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.message, "cannot open /nonexistent/cases.csv: No such file or directory");
  // On Linux a directory can be opened for reading and fails only at the read itself, hence
  // "cannot read" here and "cannot open" for the missing file.
  const CsvDocument folder = readCsvFile("/");
  EXPECT_FALSE(folder.ok);
  EXPECT_EQ(folder.message, "cannot read /: Is a directory");
}

}  // namespace
}  // namespace shipopt::detail
