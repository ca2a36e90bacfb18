#include "ship/toml_nesting.h"

#include <vector>

namespace shipopt::detail {

namespace {

// Walks the text once; each container opened within a value keeps its level on a stack.
class NestingScanner {
 public:
  NestingScanner(std::string_view text, int limit) : text_(text), limit_(limit) {}

  int scan() {
    while (deepLine_ == 0 && at_ < text_.size()) step();
    return deepLine_;
  }

 private:
  enum class Place {
    kLineStart,  // before a key or a header, at the top level
    kHeader,     // inside [ ] or [[ ]] of a table header
    kKey,        // a key, up to its '='
    kValue,      // a value, or between the items of an array
    kRest,       // after a header or a top-level value, up to the line's end
  };
  struct Container {
    bool inlineTable;  // or an array
    int level;         // of the container itself
  };

  char peek(std::size_t ahead = 0) const {
    return at_ + ahead < text_.size() ? text_[at_ + ahead] : '\0';
  }
  void take() {
    if (text_[at_] == '\n') ++line_;
    ++at_;
  }
  void deeper(int level) {
    level_ = level;
    if (level_ > limit_ && deepLine_ == 0) deepLine_ = line_;
  }
  // The level a key starts from: below the header's table, or inside an inline table.
  int keyBase() const { return open_.empty() ? headerLevel_ : open_.back().level; }

  void skipComment() {
    while (at_ < text_.size() && peek() != '\n') take();
  }

  // A string of any of TOML's four kinds, from its opening quote.
  void skipString() {
    const char quote = peek();
    const bool basic = quote == '"';
    const bool multiLine = peek(1) == quote && peek(2) == quote;
    const std::size_t opening = multiLine ? 3 : 1;
    for (std::size_t k = 0; k < opening; ++k) take();
    while (at_ < text_.size()) {
      const char c = peek();
      if (basic && c == '\\') {
        take();
        if (at_ < text_.size()) take();
      } else if (c == quote && (!multiLine || (peek(1) == quote && peek(2) == quote))) {
        // Up to two more quotes belong to a multi-line string's text before its closing three.
        std::size_t run = 0;
        while (peek(run) == quote) ++run;
        const std::size_t closing = multiLine ? (run < 5 ? run : 5) : 1;
        for (std::size_t k = 0; k < closing; ++k) take();
        return;
      } else if (c == '\n' && !multiLine) {
        return;  // an unclosed single-line string: the reader says so
      } else {
        take();
      }
    }
  }

  void step() {
    const char c = peek();
    if (c == '"' || c == '\'') {
      if (place_ == Place::kLineStart) startKey();
      skipString();
      return;
    }
    if (c == '#') {
      skipComment();
      return;
    }
    if (c == '\n') {
      take();
      // Arrays go on over lines; everything else ends with its line.
      if (open_.empty() || place_ == Place::kRest) {
        open_.clear();
        place_ = Place::kLineStart;
      }
      return;
    }
    if (c == ' ' || c == '\t' || c == '\r') {
      take();
      return;
    }
    switch (place_) {
      case Place::kLineStart:
        if (c == '[') {
          take();
          int level = 1;
          if (peek() == '[') {  // an array of tables holds its tables one level down
            take();
            ++level;
          }
          place_ = Place::kHeader;
          deeper(level);
          return;
        }
        startKey();
        break;
      case Place::kHeader:
        if (c == '.') deeper(level_ + 1);
        if (c == ']') {
          headerLevel_ = level_;
          place_ = Place::kRest;
        }
        break;
      case Place::kKey:
        if (c == '.') deeper(level_ + 1);
        if (c == '=') place_ = Place::kValue;
        break;
      case Place::kValue:
        if (valueCharacter(c)) return;
        break;
      case Place::kRest:
        break;
    }
    take();
  }

  void startKey() {
    place_ = Place::kKey;
    deeper(keyBase() + 1);
  }

  // True when it has taken the character itself, and what follows it.
  bool valueCharacter(char c) {
    if (c == '[' || c == '{') {
      deeper(level_ + 1);
      open_.push_back({c == '{', level_});
      if (c == '{') {
        take();
        awaitKey();
        return true;
      }
    } else if (c == ']' || c == '}') {
      if (!open_.empty()) open_.pop_back();
      if (open_.empty()) {
        place_ = Place::kRest;
      } else {
        level_ = open_.back().level;
      }
    } else if (c == ',' && !open_.empty()) {
      if (open_.back().inlineTable) {
        take();
        awaitKey();
        return true;
      }
      level_ = open_.back().level;
    }
    return false;
  }

  // Inside an inline table a key follows '{' or ','; blanks may come first, and '}' may end
  // the table at once.
  void awaitKey() {
    while (peek() == ' ' || peek() == '\t') take();
    if (peek() == '}') {
      place_ = Place::kValue;
      return;
    }
    place_ = Place::kKey;
    deeper(keyBase() + 1);
  }

  std::string_view text_;
  int limit_;
  std::size_t at_ = 0;
  int line_ = 1;
  int deepLine_ = 0;
  Place place_ = Place::kLineStart;
  int level_ = 0;
  int headerLevel_ = 0;  // of the last table header; 0 before any
  std::vector<Container> open_;
};

}  // namespace

int lineNestedDeeperThan(std::string_view text, int limit) {
  return NestingScanner(text, limit).scan();
}

}  // namespace shipopt::detail
