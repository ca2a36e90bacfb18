/*
 * Checks the two functions that prepare foreign text for messages. One rewrites bytes that could
 * steer a terminal or reorder the text as visible escapes, and leaves other characters in UTF-8 or
 * CP949 alone; the other shortens a long item to a byte limit. Both tests are tables of input and
 * expected output, compared byte for byte.
 */
#include "format/printable_text.h"

#include "format/constants.h"

#include <gtest/gtest.h>

#include <string>

namespace shipopt::detail {
namespace {

// Whether a high byte stays depends on its neighbours: 0x9B before 'A' is a CP949 pair and is
// kept, but before '3', which cannot be a trail byte, it is escaped. Literals such as "\x9B" "31m"
// are split because a hex escape would otherwise swallow the digits after it, and the zero byte
// needs an explicit length.
TEST(PrintableText, EscapesControlBytesAndKeepsTheRest) {
  const struct {
    const char* name;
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
      {"CSI as a UTF-8 C1 control", "--metic\xC2\x9B" "31m", "--metic\\xc2\\x9b31m"},
      {"the first and last C1 controls", "\xC2\x80|\xC2\x9F", "\\xc2\\x80|\\xc2\\x9f"},
      {"no-break space and the letters after C1 stay", "\xC2\xA0\xC3\xA9", "\xC2\xA0\xC3\xA9"},
      {"a raw CSI byte of no character", "a\x9B" "31m", "a\\x9b31m"},
      {"raw 0x80 and 0x9F alone", "\x80\x9F", "\\x80\\x9f"},
      {"a CP949 pair with a C1-range lead or trail byte stays", "\x9B\x41\xB0\x9B",
       "\x9B\x41\xB0\x9B"},
      {"a right-to-left override", "evil\xE2\x80\xAEtxt.exe", "evil\\xe2\\x80\\xaetxt.exe"},
      {"the other embeddings and overrides", "\xE2\x80\xAA\xE2\x80\xAD",
       "\\xe2\\x80\\xaa\\xe2\\x80\\xad"},
      {"the isolates", "\xE2\x81\xA6\xE2\x81\xA9", "\\xe2\\x81\\xa6\\xe2\\x81\\xa9"},
      {"marks next to them stay", "\xE2\x80\xA6\xE2\x80\xAF\xE2\x81\xA5",
       "\xE2\x80\xA6\xE2\x80\xAF\xE2\x81\xA5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.printable, printableText(c.text));
  }
}

TEST(PrintableText, AnEchoedItemIsCutWithAnEllipsis) {
  // These three bytes come on top of the limit, so a cut item may be longer than kEchoedItemBytes.
  // An item of exactly the limit gets none.
  const std::string ellipsis = "\xE2\x80\xA6";
  const std::string accents(100, 'x');
  const struct {
    const char* name;
    std::string item;
    std::string echoed;
  } cases[] = {
      {"a short item", "speed", "speed"},
      {"an item of the limit", std::string(kEchoedItemBytes, 'k'),
       std::string(kEchoedItemBytes, 'k')},
      {"one byte more", std::string(kEchoedItemBytes + 1, 'k'),
       std::string(kEchoedItemBytes, 'k') + ellipsis},
      {"ten megabytes", std::string(10 << 20, 'k'), std::string(kEchoedItemBytes, 'k') + ellipsis},
      // 199 bytes, then a two-byte letter across the cut: the letter goes whole.
      {"a letter across the cut", std::string(kEchoedItemBytes - 1, 'k') + "\xC3\xA9\xC3\xA9",
       std::string(kEchoedItemBytes - 1, 'k') + ellipsis},
      {"a letter that ends at the cut", std::string(kEchoedItemBytes - 2, 'k') + "\xC3\xA9zz",
       std::string(kEchoedItemBytes - 2, 'k') + "\xC3\xA9" + ellipsis},
  };
  // The cut may fall short of the limit but not inside a letter: with a limit of 200, 199 bytes
  // and a two-byte letter keep 199, while 198 and such a letter keep all 200.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.echoed, echoedItem(c.item));
  }
}

}  // namespace
}  // namespace shipopt::detail
