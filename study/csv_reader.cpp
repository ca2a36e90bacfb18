/*
 * Turns comma-separated text into a header and records in one forward pass, tagging each field
 * with the line and column where it starts. The scan loop skips empty lines and asks for a record,
 * which asks for fields one by one; a field stops in front of its delimiter, so the record can
 * tell whether another follows. The first error is stored with its position, false travels back
 * up, and the caller gets a message and no rows. Reading a file puts one step in front of the same
 * scan.
 */
#include "study/csv_reader.h"

#include "files/input_file.h"

namespace shipopt::detail {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Walks the text once, keeping the line and column of the next character.
class CsvScanner {
 public:
  CsvScanner(std::string_view text, const std::string& name) : text_(text), name_(name) {
    // Dropped before any counting, so the first header field still starts at column 1.
    if (text_.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
      text_.remove_prefix(kByteOrderMark.size());
    }
  }

  CsvDocument scan() {
    CsvDocument document;
    bool haveHeader = false;
    while (document.ok && !atEnd()) {
      // A line holding a single blank or just "" is not empty: it makes a record of one field,
      // which must match the header's width.
      if (takeLineBreak()) continue;  // an empty line
      CsvRecord record;
      if (!scanRecord(record)) {
        document.ok = false;
        document.message = error_;
      } else if (!haveHeader) {
        document.header = std::move(record);
        haveHeader = true;
      } else if (record.fields.size() != document.header.fields.size()) {
        document.ok = false;
        document.message = where(record.line, 1) + "a record of " +
                           std::to_string(record.fields.size()) + " fields under a header of " +
                           std::to_string(document.header.fields.size());
      } else {
        document.records.push_back(std::move(record));
      }
    }
    if (document.ok && !haveHeader) {
      document.ok = false;
      document.message = name_ + ": no header row";
    }
    // Rows read before the error are dropped too, so a refused document carries no partial table.
    if (!document.ok) {
      document.header = {};
      document.records.clear();
    }
    return document;
  }

 private:
  bool atEnd() const { return position_ >= text_.size(); }
  char peek() const { return text_[position_]; }
  void advance() {
    if (peek() == '\n') {
      ++line_;
      column_ = 1;
    } else {
      ++column_;
    }
    ++position_;
  }
  bool crlfAhead() const {
    return peek() == '\r' && position_ + 1 < text_.size() && text_[position_ + 1] == '\n';
  }
  // Call only when not at the end, since peek() reads without a check. A lone carriage return is
  // no break and is left in place.
  bool takeLineBreak() {
    if (peek() == '\n') {
      advance();
      return true;
    }
    if (crlfAhead()) {
      advance();
      advance();
      return true;
    }
    return false;
  }
  std::string where(int line, int column) const {
    return name_ + ":" + std::to_string(line) + ":" + std::to_string(column) + ": ";
  }
  bool fail(int line, int column, const std::string& why) {
    error_ = where(line, column) + why;
    return false;
  }

  // A record ends at a line break outside quotes or at the end of the text.
  bool scanRecord(CsvRecord& record) {
    record.line = line_;
    // A comma always promises another field: "a,b," gives three, the last scanned at the end of
    // the text and empty.
    for (;;) {
      CsvField field;
      if (!scanField(field)) return false;
      record.fields.push_back(std::move(field));
      if (atEnd() || takeLineBreak()) return true;
      advance();  // the comma that scanField stopped at
    }
  }

  // Stops at a comma, a line break or the end of the text, leaving it unconsumed.
  bool scanField(CsvField& field) {
    field.line = line_;
    field.column = column_;
    if (!atEnd() && peek() == '"') return scanQuotedField(field);
    while (!atEnd() && peek() != ',' && peek() != '\n') {
      if (peek() == '"') return fail(line_, column_, "a quote inside an unquoted field");
      // Tested here and not in the loop condition, because only a carriage return with a line feed
      // behind it ends the field.
      if (peek() == '\r') {
        if (crlfAhead()) break;
        return fail(line_, column_, "a carriage return without a line feed");
      }
      field.text += peek();
      advance();
    }
    return true;
  }

  bool scanQuotedField(CsvField& field) {
    advance();  // the opening quote
    for (;;) {
      // Reported at the opening quote, since by now the position is the end of the text.
      if (atEnd()) return fail(field.line, field.column, "a quoted field that never closes");
      if (peek() == '"') {
        // The character after a quote decides: in "a""b" it is another quote, which falls through
        // and is appended, giving a"b; otherwise the field is closed.
        advance();
        if (atEnd() || peek() != '"') break;  // the closing quote
      }
      field.text += peek();  // a doubled quote leaves one
      advance();
    }
    // Even a blank between the closing quote and the comma is refused.
    if (!atEnd() && peek() != ',' && peek() != '\n' && !crlfAhead()) {
      return fail(line_, column_, "text after the closing quote of a field");
    }
    return true;
  }

  std::string_view text_;
  // A reference, like the view above: both must outlive the scanner, which parseCsv ensures by
  // scanning within one expression.
  const std::string& name_;
  std::size_t position_ = 0;
  int line_ = 1;
  int column_ = 1;
  std::string error_;
};

}  // namespace

CsvDocument parseCsv(std::string_view text, const std::string& name) {
  return CsvScanner(text, name).scan();
}

CsvDocument readCsvFile(const std::string& path) {
  const InputFileRead file = readRegularFile(path);
  if (!file.ok) {
    CsvDocument document;
    document.ok = false;
    document.message = file.message;
    return document;
  }
  return parseCsv(file.text, path);
}

}  // namespace shipopt::detail
