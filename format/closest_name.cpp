#include "format/closest_name.h"

#include <algorithm>

#include "format/constants.h"

namespace shipopt::detail {

namespace {

// A suggestion more than a third of the word away (and never more than this) is a guess.
constexpr std::size_t kMaxSuggestionDistance = 3;
constexpr std::size_t kMaxSuggestions = 3;

// Edits turning a into b, a swap of two neighbours counting as one (optimal string alignment).
std::size_t editDistance(std::string_view a, std::string_view b) {
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

std::string_view lastPart(std::string_view name) {
  const std::string_view::size_type dot = name.rfind('.');
  return dot == std::string_view::npos ? name : name.substr(dot + 1);
}

// What comes before the last dot; empty for a name without one.
std::string_view table(std::string_view name) {
  const std::string_view::size_type dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(0, dot);
}

// Whether `word` is one of the '_'-separated words of `name`.
bool hasWord(std::string_view name, std::string_view word) {
  if (word.empty()) return false;
  std::string_view::size_type start = 0;
  for (;;) {
    const std::string_view::size_type end = name.find('_', start);
    if (name.substr(start, end == std::string_view::npos ? end : end - start) == word) return true;
    if (end == std::string_view::npos) return false;
    start = end + 1;
  }
}

}  // namespace

std::vector<std::string> closestNames(std::string_view word,
                                      const std::vector<std::string>& known) {
  // No name is that long: a flood is refused without a guess, in time that does not grow.
  if (word.size() > kMaxSuggestedWordBytes) return {};
  const std::size_t limit = std::min(kMaxSuggestionDistance, std::max<std::size_t>(1, word.size() / 3));
  std::size_t best = limit + 1;
  std::vector<std::string> names;
  for (const std::string& name : known) {
    const std::size_t gap = std::max(word.size(), name.size()) - std::min(word.size(), name.size());
    if (gap > limit) continue;  // at least `gap` insertions or deletions
    const std::size_t distance = editDistance(word, name);
    if (distance == 0 || distance > limit || distance > best) continue;
    if (distance < best) {
      best = distance;
      names.clear();
    }
    if (names.size() < kMaxSuggestions) names.push_back(name);
  }
  if (!names.empty()) return names;
  // Nothing is spelt alike: a key given bare or under another table keeps its own last part.
  for (const std::string& name : known) {
    if (name.find('.') != std::string::npos && name != word && lastPart(name) == lastPart(word) &&
        names.size() < kMaxSuggestions) {
      names.push_back(name);
    }
  }
  if (!names.empty()) return names;
  // Nor is a last part: the word may still be one of a last part's words ("speed" of
  // "service_speed"), under the word's own table when it names one.
  for (const std::string& name : known) {
    if (name.find('.') != std::string::npos && name != word &&
        hasWord(lastPart(name), lastPart(word)) &&
        (table(word).empty() || table(name) == table(word)) && names.size() < kMaxSuggestions) {
      names.push_back(name);
    }
  }
  return names;
}

std::string didYouMean(std::string_view word, const std::vector<std::string>& known,
                       std::string_view quote) {
  const std::vector<std::string> names = closestNames(word, known);
  if (names.empty()) return {};
  std::string text = "; did you mean ";
  for (std::size_t k = 0; k < names.size(); ++k) {
    if (k > 0) text += k + 1 == names.size() ? " or " : ", ";
    text += std::string(quote) + names[k] + std::string(quote);
  }
  return text + "?";
}

}  // namespace shipopt::detail
