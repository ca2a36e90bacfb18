#ifndef SHIPOPT_STUDY_CSV_READER_H_
#define SHIPOPT_STUDY_CSV_READER_H_

#include <string>
#include <string_view>
#include <vector>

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

}  // namespace shipopt::detail

#endif  // SHIPOPT_STUDY_CSV_READER_H_
