#include "study/csv_writer.h"

namespace shipopt::detail {

namespace {

bool needsQuotes(std::string_view text) {
  // A plain loop: find_first_of calls memchr on the four quote-needing characters once per
  // character of the text, which made it the costliest step of writing a sweep's row.
  for (const char c : text) {
    if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
  }
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  return !text.empty() && (blank(text.front()) || blank(text.back()));
}

}  // namespace

void appendCsvField(std::string& line, std::string_view text) {
  if (!needsQuotes(text)) {
    line += text;
    return;
  }
  line += '"';
  for (const char c : text) {
    if (c == '"') line += '"';
    line += c;
  }
  line += '"';
}

std::string csvField(std::string_view text) {
  std::string field;
  appendCsvField(field, text);
  return field;
}

std::string csvLine(const std::vector<std::string>& fields) {
  // A lone empty field would make an empty line, which readers skip.
  if (fields.size() == 1 && fields[0].empty()) return "\"\"\n";
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += ',';
    appendCsvField(line, fields[i]);
  }
  line += '\n';
  return line;
}

}  // namespace shipopt::detail
