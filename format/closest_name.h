#ifndef SHIPOPT_FORMAT_CLOSEST_NAME_H_
#define SHIPOPT_FORMAT_CLOSEST_NAME_H_

#include <string>
#include <string_view>
#include <vector>

namespace shipopt::detail {

// The names among `known` that `word` most likely misspells, for a "did you mean" after an
// unknown option, key or column: those at the smallest edit distance (insertions, deletions,
// substitutions and swaps of neighbours), if it is small beside the word's length. When none
// is, the dotted names whose last part is the word's ("deadweight",
// "reference_ship.service_speed"), so that a key given under the wrong table or none is found
// with its table; when none has, the dotted names whose last part holds the word as one of
// its '_'-separated words ("speed": "requirements.service_speed"). At most three, in the order
// of `known`; none for a word longer than any name could be (kMaxSuggestedWordBytes).
std::vector<std::string> closestNames(std::string_view word, const std::vector<std::string>& known);

// "; did you mean 'a'?" or "; did you mean 'a' or 'b'?", each name between `quote`s (none:
// empty), or empty when nothing is close.
std::string didYouMean(std::string_view word, const std::vector<std::string>& known,
                       std::string_view quote = "'");

}  // namespace shipopt::detail

#endif  // SHIPOPT_FORMAT_CLOSEST_NAME_H_
