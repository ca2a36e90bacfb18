#ifndef SHIPOPT_STUDY_CSV_WRITER_H_
#define SHIPOPT_STUDY_CSV_WRITER_H_

#include <string>
#include <string_view>
#include <vector>

namespace shipopt::detail {

// The field as it reads back through parseCsv: in double quotes, inner quotes doubled, when it
// holds a comma, a quote, a line break, or blanks at either end (which readers often trim).
std::string csvField(std::string_view text);
// The same field appended to `line`.
void appendCsvField(std::string& line, std::string_view text);
// The fields joined by commas, ending in a line feed.
std::string csvLine(const std::vector<std::string>& fields);

}  // namespace shipopt::detail

#endif  // SHIPOPT_STUDY_CSV_WRITER_H_
