#ifndef SHIPOPT_SHIP_TOML_NESTING_H_
#define SHIPOPT_SHIP_TOML_NESTING_H_

#include <string_view>

namespace shipopt::detail {

// The TOML reader builds, and later frees, nested tables by recursion, so that tens of
// thousands of levels ("a.a.a.….b = 1", "[a.a.….b]") overflow the stack. The ship data nest
// three levels at most (bounds.length = [lower, upper]); this many is refused unread.
constexpr int kMaxTomlNesting = 64;

// The line (from 1) on which the text first nests deeper than `limit` levels, or 0 when it
// never does. A level is a part of a dotted key or of a table header (below the header's
// own), an array or an inline table; text in strings and comments does not count. A header
// naming an array of tables again ([[a]] then [a.b]) passes through its last table unseen,
// so a file may nest up to twice as deep as counted: still far from the stack's end. The scan
// follows TOML's lexical rules only as far as depth needs them, and a text that is no TOML is
// left for the reader to refuse.
int lineNestedDeeperThan(std::string_view text, int limit = kMaxTomlNesting);

}  // namespace shipopt::detail

#endif  // SHIPOPT_SHIP_TOML_NESTING_H_
