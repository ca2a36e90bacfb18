#ifndef SHIPOPT_STUDY_CSV_READER_H_
#define SHIPOPT_STUDY_CSV_READER_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "files/input_file.h"

namespace shipopt::detail {

// One field as it stood in the file, quotes removed and doubled quotes halved.
struct CsvField {
  std::string text;
  int line = 0;    // where the field starts; lines from 1
  int column = 0;  // characters (bytes) from 1
};

struct CsvRecord {
  std::vector<CsvField> fields;
  int line = 0;  // of its first character, from 1
};

// A table in the comma-separated form: fields split by commas, records by CRLF or LF, a field
// in double quotes may hold commas, line breaks and doubled quotes. The first record is the
// header; every later one has as many fields. Lines that are empty altogether are skipped,
// and a UTF-8 byte order mark before the header is ignored.
struct CsvDocument {
  bool ok = true;
  std::string message;  // "NAME:LINE:COLUMN: why" when refused
  CsvRecord header;
  std::vector<CsvRecord> records;  // in file order, the header not among them
};

// `name` labels the messages.
CsvDocument parseCsv(std::string_view text, const std::string& name);
CsvDocument readCsvFile(const std::string& path);

// Bytes of a cases file read at once: large enough that reads cost little beside the parse,
// small beside the memory a study may use.
constexpr std::size_t kCsvReadBlock = 256 * 1024;
// The longest record a table may hold, in bytes: far beyond any case's cells, and a bound on
// what one record can take of the memory, so that a file with no line break (a sparse file, a
// file of /proc) is refused instead of filling it.
constexpr std::size_t kCsvRecordLimit = std::size_t{16} << 20;

enum class CsvRead {
  kRecord,  // a record, with as many fields as the header
  kEnd,     // no more records
  kFault,   // the text is no table: message() says where and why
};

// The same table read one record at a time, from a text or a file, holding no more of it than
// the record being read and a block of the file: a table of any length costs the same memory.
// parseCsv() is this reader run to the end, so both accept and refuse the same texts with the
// same messages.
class CsvReader {
 public:
  // `text` must outlive the reader.
  CsvReader(std::string_view text, std::string name);
  CsvReader(std::shared_ptr<const InputFile> file, std::string name);
  CsvReader(const CsvReader&) = delete;
  CsvReader& operator=(const CsvReader&) = delete;

  // The header, which comes first; false, with message(), for a fault or no header at all.
  bool readHeader(CsvRecord& header);
  // The next record after the header.
  CsvRead next(CsvRecord& record);
  const std::string& message() const { return message_; }

 private:
  bool have(std::size_t count);  // whether `count` bytes from position_ are there to look at
  bool atEnd() { return !have(1); }
  char peek() const { return view_[position_]; }
  void advance();
  bool crlfAhead();
  bool takeLineBreak();
  std::string where(int line, int column) const;
  bool fail(int line, int column, const std::string& why);
  bool scanRecord(CsvRecord& record);
  bool scanField(CsvField& field);
  bool scanQuotedField(CsvField& field);
  bool recordTooLong(const CsvRecord& record);
  bool skipByteOrderMark();

  std::shared_ptr<const InputFile> file_;  // null when reading a text
  std::uint64_t fileOffset_ = 0;           // of the first byte not yet in storage_
  std::string storage_;                    // the block of the file being read
  std::string_view view_;                  // the text, or storage_
  std::size_t position_ = 0;               // in view_
  std::string name_;
  int line_ = 1;
  int column_ = 1;
  std::size_t recordBytes_ = 0;  // of the record being read, so far
  std::size_t headerFields_ = 0;
  bool headerRead_ = false;
  std::string message_;
};

}  // namespace shipopt::detail

#endif  // SHIPOPT_STUDY_CSV_READER_H_
