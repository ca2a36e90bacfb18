/*
 * Splits comma-separated text into records one at a time, from a text in memory or a file read in
 * blocks. scanRecord() drives scanField(); have() makes bytes available, and advance() consumes
 * them while keeping line and column. message_ doubles as the fault state: atEnd() is also true
 * after a failed read, so the scanners test message_ before they take an end as real. Once it is
 * set, next() keeps returning kFault. readHeader() must come before next(), which compares field
 * counts with the header's.
 */
#include "study/csv_reader.h"

#include <utility>

namespace shipopt::detail {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

CsvReader::CsvReader(std::string_view text, std::string name)
    : view_(text), name_(std::move(name)) {}

CsvReader::CsvReader(std::shared_ptr<const InputFile> file, std::string name)
    : file_(std::move(file)), name_(std::move(name)) {}

// For a file, this call can shift the block and reset position_, so no offset or view taken before
// it may be used after it. A text in memory has nothing to fetch, so running past its end is
// simply false.
bool CsvReader::have(std::size_t count) {
  if (position_ + count <= view_.size()) return true;
  if (!file_ || !message_.empty()) return false;
  // What is left of the block moves to its front and the next block of the file follows it;
  // a record longer than a block makes the storage grow to hold it.
  storage_.erase(0, position_);
  position_ = 0;
  while (storage_.size() < count) {
    const std::size_t before = storage_.size();
    storage_.resize(before + kCsvReadBlock);
    const std::ptrdiff_t got =
        file_->readAt(fileOffset_, &storage_[before], kCsvReadBlock, message_);
    storage_.resize(before + static_cast<std::size_t>(got > 0 ? got : 0));
    if (got <= 0) break;
    fileOffset_ += static_cast<std::uint64_t>(got);
  }
  // Set after the loop because resizing storage_ can move its bytes and leave the old view
  // dangling.
  view_ = storage_;
  return count <= view_.size();
}

// Needs a byte at position_, which peek() does not check. Only the line feed starts a new line, so
// CRLF counts as one; the carriage return before it takes a column.
void CsvReader::advance() {
  ++recordBytes_;
  if (peek() == '\n') {
    ++line_;
    column_ = 1;
  } else {
    ++column_;
  }
  ++position_;
}

// The pair may straddle two blocks: have(2) then fetches the next one and sets position_ to 0, so
// view_ must be indexed after that call. A carriage return as the very last byte is no line break.
bool CsvReader::crlfAhead() { return peek() == '\r' && have(2) && view_[position_ + 1] == '\n'; }

bool CsvReader::takeLineBreak() {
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

std::string CsvReader::where(int line, int column) const {
  return name_ + ":" + std::to_string(line) + ":" + std::to_string(column) + ": ";
}

bool CsvReader::fail(int line, int column, const std::string& why) {
  message_ = where(line, column) + why;
  return false;
}

// Left in place, the mark would become part of the first column's name. position_ is moved
// directly, not by advance(), so the first field is still reported at column 1.
bool CsvReader::skipByteOrderMark() {
  if (have(kByteOrderMark.size()) &&
      view_.substr(position_, kByteOrderMark.size()) == kByteOrderMark) {
    position_ += kByteOrderMark.size();
  }
  return message_.empty();
}

// A record of exactly the limit passes; one byte more is refused. The field scanners stop once
// past the limit and return a partial field without a fault, relying on this check to report it.
bool CsvReader::recordTooLong(const CsvRecord& record) {
  if (recordBytes_ <= kCsvRecordLimit) return false;
  fail(record.line, 1,
       "a record longer than " + std::to_string(kCsvRecordLimit >> 20) +
           " MB, the limit for a record of a cases file");
  return true;
}

// A record ends at a line break outside quotes or at the end of the text.
bool CsvReader::scanRecord(CsvRecord& record) {
  record.fields.clear();
  record.line = line_;
  recordBytes_ = 0;
  for (;;) {
    CsvField field;
    if (!scanField(field) || recordTooLong(record)) return false;
    record.fields.push_back(std::move(field));
    // A comma promises another field: "a," at the end of the text gives "a" and then an empty
    // field, because the loop runs once more after the comma.
    if (atEnd() || takeLineBreak()) return message_.empty();
    advance();  // the comma that scanField stopped at
  }
}

// Stops at a comma, a line break or the end of the text, leaving it unconsumed.
bool CsvReader::scanField(CsvField& field) {
  field.line = line_;
  field.column = column_;
  if (!atEnd() && peek() == '"') return scanQuotedField(field);
  while (!atEnd() && peek() != ',' && peek() != '\n') {
    if (peek() == '"') return fail(line_, column_, "a quote inside an unquoted field");
    if (peek() == '\r') {
      if (crlfAhead()) break;
      return fail(line_, column_, "a carriage return without a line feed");
    }
    field.text += peek();
    advance();
    if (recordBytes_ > kCsvRecordLimit) break;
  }
  return message_.empty();
}

bool CsvReader::scanQuotedField(CsvField& field) {
  advance();  // the opening quote
  for (;;) {
    if (atEnd()) {
      if (!message_.empty()) return false;
      return fail(field.line, field.column, "a quoted field that never closes");
    }
    if (peek() == '"') {
      // This quote either closes the field or is the first of a pair. In "a""b" the first inner
      // quote is skipped here and the second is appended below, which gives a"b.
      advance();
      if (atEnd() || peek() != '"') break;  // the closing quote
    }
    field.text += peek();  // a doubled quote leaves one
    advance();
    if (recordBytes_ > kCsvRecordLimit) return message_.empty();
  }
  if (!atEnd() && peek() != ',' && peek() != '\n' && !crlfAhead()) {
    return fail(line_, column_, "text after the closing quote of a field");
  }
  return message_.empty();
}

bool CsvReader::readHeader(CsvRecord& header) {
  headerRead_ = true;
  if (!skipByteOrderMark()) return false;
  while (!atEnd()) {
    if (takeLineBreak()) continue;  // an empty line
    if (!scanRecord(header)) return false;
    headerFields_ = header.fields.size();
    return true;
  }
  // A failed read has already left its own message, which says more than a missing header would.
  if (message_.empty()) message_ = name_ + ": no header row";
  return false;
}

CsvRead CsvReader::next(CsvRecord& record) {
  // Called before readHeader(), this returns kFault with an empty message. After a fault there is
  // no resuming at a later record.
  if (!headerRead_ || headerFields_ == 0 || !message_.empty()) return CsvRead::kFault;
  while (!atEnd()) {
    if (takeLineBreak()) continue;  // an empty line
    if (!scanRecord(record)) return CsvRead::kFault;
    if (record.fields.size() != headerFields_) {
      fail(record.line, 1,
           "a record of " + std::to_string(record.fields.size()) + " fields under a header of " +
               std::to_string(headerFields_));
      return CsvRead::kFault;
    }
    return CsvRead::kRecord;
  }
  return message_.empty() ? CsvRead::kEnd : CsvRead::kFault;
}

namespace {

CsvDocument readWhole(CsvReader& reader) {
  CsvDocument document;
  document.ok = reader.readHeader(document.header);
  CsvRead read = CsvRead::kEnd;
  while (document.ok) {
    CsvRecord record;
    read = reader.next(record);
    if (read != CsvRead::kRecord) break;
    document.records.push_back(std::move(record));
  }
  // A fault in a later record discards the earlier ones too, so a caller gets a whole table or
  // none.
  if (!document.ok || read == CsvRead::kFault) {
    document.ok = false;
    document.message = reader.message();
    document.header = {};
    document.records.clear();
  }
  return document;
}

}  // namespace

CsvDocument parseCsv(std::string_view text, const std::string& name) {
  CsvReader reader(text, name);
  return readWhole(reader);
}

// The path also serves as the name in messages. A file that does not open gives a refused
// document, in the same form as a faulty table, with the message InputFile::open() left.
CsvDocument readCsvFile(const std::string& path) {
  std::string message;
  std::shared_ptr<const InputFile> file = InputFile::open(path, message);
  if (!file) {
    CsvDocument document;
    document.ok = false;
    document.message = message;
    return document;
  }
  CsvReader reader(std::move(file), path);
  return readWhole(reader);
}

}  // namespace shipopt::detail
