/*
 * Feeds printableText a table of strings and checks that control bytes come out as visible
 * escapes, while backslashes and the bytes of multi-byte characters pass unchanged.
 */
#include "format/printable_text.h"

#include <gtest/gtest.h>

#include <string>

namespace shipopt::detail {
namespace {

TEST(PrintableText, EscapesControlBytesAndKeepsTheRest) {
  const struct {
    const char* name;
    // A std::string, not a character pointer, so that the zero-byte row can give its length of 3
    // and keep the b.
    std::string text;
    std::string printable;
  } cases[] = {
      {"plain text", "cases.csv:1:13: unknown column 'speed'",
       "cases.csv:1:13: unknown column 'speed'"},
      {"a line break that would start a message of its own", "a\nshipopt: fake",
       "a\\nshipopt: fake"},
      {"an escape sequence that recolours", "\x1b[31mred", "\\x1b[31mred"},
      {"a zero byte", std::string("a\0b", 3), "a\\x00b"},
      {"carriage return, tab, delete and bell", "\r\t\x7f\a", "\\r\\t\\x7f\\x07"},
      {"UTF-8 and CP949 bytes stay", "\xEC\x84\xA0\xEB\xB0\x95 \xBC\xB1",
       "\xEC\x84\xA0\xEB\xB0\x95 \xBC\xB1"},
      {"a backslash stays", "C:\\ships", "C:\\ships"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.printable, printableText(c.text));
  }
}

}  // namespace
}  // namespace shipopt::detail
