#ifndef SHIPOPT_FORMAT_PRINTABLE_TEXT_H_
#define SHIPOPT_FORMAT_PRINTABLE_TEXT_H_

#include <string>
#include <string_view>

namespace shipopt::detail {

// A message for a terminal, made of a text that may echo input: a key, a cell, a file name
// or an argument as the user or an attacker wrote it. Control bytes (below 0x20, and 0x7F)
// would move the cursor, recolour or clear the screen, or begin a line that looks like a
// message of its own; each is written as an escape instead: \n, \r, \t, and \xHH for the
// rest. Every other byte, UTF-8 and CP949 included, stays as it is.
std::string printableText(std::string_view text);

}  // namespace shipopt::detail

#endif  // SHIPOPT_FORMAT_PRINTABLE_TEXT_H_
