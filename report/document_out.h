#ifndef SHIPOPT_REPORT_DOCUMENT_OUT_H_
#define SHIPOPT_REPORT_DOCUMENT_OUT_H_

#include <cmath>
#include <string_view>
#include <type_traits>

#include "shipopt/result.h"

namespace shipopt::detail {

// A caller's DocumentWriter behind the calls that the JSON document's writer makes of its
// text (JsonText's), so that one writer serves both and they cannot drift apart.
class DocumentOut {
 public:
  explicit DocumentOut(DocumentWriter& writer) : writer_(writer) {}

  void beginObject() { writer_.beginObject(); }
  void endObject() { writer_.endObject(); }
  void beginArray() { writer_.beginArray(); }
  void endArray() { writer_.endArray(); }
  void key(std::string_view name) { writer_.key(name); }
  void value(std::string_view text) { writer_.text(text); }
  void value(const char* text) { writer_.text(text); }
  void plainValue(std::string_view text) { writer_.text(text); }
  void value(bool flag) { writer_.boolean(flag); }
  template <class Integer,
            std::enable_if_t<std::is_integral_v<Integer> && !std::is_same_v<Integer, bool>, int> = 0>
  void value(Integer number) {
    writer_.integer(static_cast<long long>(number));
  }
  // As the text: a double that is not finite is null.
  void value(double number) {
    if (std::isfinite(number)) {
      writer_.number(number);
    } else {
      writer_.null();
    }
  }
  void null() { writer_.null(); }

 private:
  DocumentWriter& writer_;
};

}  // namespace shipopt::detail

#endif  // SHIPOPT_REPORT_DOCUMENT_OUT_H_
