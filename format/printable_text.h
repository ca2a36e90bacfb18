#ifndef SHIPOPT_FORMAT_PRINTABLE_TEXT_H_
#define SHIPOPT_FORMAT_PRINTABLE_TEXT_H_

#include <string>
#include <string_view>

namespace shipopt::detail {

// A message for a terminal, made of a text that may echo input: a key, a cell, a file name
// or an argument as the user or an attacker wrote it. Control bytes (below 0x20, and 0x7F)
// would move the cursor, recolour or clear the screen, or begin a line that looks like a
// message of its own; each is written as an escape instead: \n, \r, \t, and \xHH for the
// rest. So are the C1 controls, which a terminal may obey as the C0 ones (U+009B is CSI):
// U+0080-U+009F in UTF-8, and a byte 0x80-0x9F that belongs to no UTF-8 sequence or CP949
// pair; and the bidirectional embeddings, overrides and isolates (U+202A-U+202E,
// U+2066-U+2069), which make a terminal show the rest of the line in another order than
// it is. Each byte of them is escaped. Every other byte, UTF-8 and CP949 included, stays as
// it is.
std::string printableText(std::string_view text);

// An item to echo in a message, cut to its first kEchoedItemBytes bytes and an ellipsis
// ("…") when longer, never inside a UTF-8 sequence; a shorter item is returned as it is.
std::string echoedItem(std::string_view item);

}  // namespace shipopt::detail

#endif  // SHIPOPT_FORMAT_PRINTABLE_TEXT_H_
