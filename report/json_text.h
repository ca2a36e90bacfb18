#ifndef SHIPOPT_REPORT_JSON_TEXT_H_
#define SHIPOPT_REPORT_JSON_TEXT_H_

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace shipopt::detail {

// JSON written as it is produced, byte for byte as nlohmann::json's dump() of the same tree
// writes it (one line, or indented by `indent` spaces; doubles by its shortest round-trip
// formatter, bytes that are not UTF-8 as U+FFFD) without building the tree: a sweep writes a
// line per case, and building and dumping a tree cost many times the line's CSV row.
class JsonText {
 public:
  // `expectedSize`: room to reserve, so that a line of a known kind grows without copies.
  explicit JsonText(int indent = -1, std::size_t expectedSize = 256);

  void beginObject();
  void endObject();
  void beginArray();
  void endArray();
  // The name of the next value of the open object.
  void key(std::string_view name);
  // A name written in the program, as a string literal: plain ASCII, which needs no check for
  // escapes (most of a line's bytes are such names).
  template <std::size_t N>
  void key(const char (&name)[N]) {
    nextItem();
    put('"');
    put(name, N - 1);
    putKeyEnd();
  }

  void value(std::string_view text);
  void value(const char* text) { value(std::string_view(text)); }
  // A text the program makes of printable ASCII without quotes or backslashes (a constraint's
  // id and name, an end's words, an option's name), written without the check for escapes.
  void plainValue(std::string_view text) {
    nextItem();
    put('"');
    put(text.data(), text.size());
    put('"');
  }
  void value(bool flag);
  template <class Integer,
            std::enable_if_t<std::is_integral_v<Integer> && !std::is_same_v<Integer, bool>, int> = 0>
  void value(Integer number) {
    integer(static_cast<long long>(number));
  }
  // A double that is not finite is null, as the tree's dump writes it.
  void value(double number);
  void null();

  // A line break after the value, as a JSON line ends.
  void endLine() { put('\n'); }
  // The text written, handed over once: the writer keeps nothing of it.
  std::string take() {
    buffer_.resize(size_);
    size_ = 0;
    return std::move(buffer_);
  }

 private:
  // Before a value or a key: the comma after the last item and, indented, the line break.
  // (Here, to be inlined: a line calls it for each of its some 200 keys and values.)
  void nextItem() {
    if (afterKey_) {
      afterKey_ = false;
      return;
    }
    if (empty_.empty()) return;  // the outermost value
    if (!empty_.back()) put(',');
    empty_.back() = false;
    if (indent_ >= 0) lineBreak();
  }
  void open(char bracket);
  void close(char bracket);
  void lineBreak();
  void quoted(std::string_view text);
  void integer(long long number);
  void putKeyEnd() {
    if (indent_ >= 0) {
      put("\": ", 3);
    } else {
      put("\":", 2);
    }
    afterKey_ = true;
  }

  // Room for `n` more bytes at the end.
  char* tail(std::size_t n) {
    if (size_ + n > buffer_.size()) grow(n);
    return buffer_.data() + size_;
  }
  void put(const char* bytes, std::size_t n) {
    std::memcpy(tail(n), bytes, n);
    size_ += n;
  }
  void put(char c) {
    *tail(1) = c;
    ++size_;
  }
  void grow(std::size_t n);

  int indent_;
  // The text in its first size_ bytes, room after them; a string, so that the text is handed
  // over without a copy.
  std::string buffer_;
  std::size_t size_ = 0;
  std::vector<char> empty_;  // per open object or array: whether it has no item yet
  bool afterKey_ = false;
};

}  // namespace shipopt::detail

#endif  // SHIPOPT_REPORT_JSON_TEXT_H_
