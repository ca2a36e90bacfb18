#include "ship/toml_nesting.h"

#include <gtest/gtest.h>

#include <string>

#include "ship/ship_data_file.h"

namespace shipopt::detail {
namespace {

std::string repeated(const std::string& part, int times) {
  std::string text;
  for (int k = 0; k < times; ++k) text += part;
  return text;
}

// Each row: a text and the line on which it first nests deeper than the limit (0: never).
// Levels are counted by hand: "a.b = 1" at the top is 2 (a, then b), "[a]" then "b = 1" is
// 2, "a = [[1]]" is 3 (a, the outer array, the inner one).
TEST(TomlNesting, CountsKeysHeadersArraysAndInlineTablesOnly) {
  const int limit = kMaxTomlNesting;
  const std::string dotted64 = repeated("a.", limit - 1) + "b = 1\n";
  const std::string dotted65 = repeated("a.", limit) + "b = 1\n";
  const struct {
    const char* name;
    std::string text;
    int line;
  } cases[] = {
      {"the built-in ship", shipDataTemplate(), 0},
      {"a dotted key of the limit's parts", dotted64, 0},
      {"a dotted key of one part more", dotted65, 1},
      {"forty thousand parts", repeated("a.", 40000) + "b = 1\n", 1},
      {"a header of forty thousand parts", "[" + repeated("a.", 40000) + "b]\n", 1},
      {"a header and a key below it",
       "# c\n[" + repeated("a.", 39) + "a]\n" + repeated("b.", 24) + "b = 1\n", 3},
      {"a header and a key just within",
       "[" + repeated("a.", 39) + "a]\n" + repeated("b.", 23) + "b = 1\n", 0},
      {"an array of tables is a level", "[[" + repeated("a.", limit - 1) + "a]]\n", 1},
      {"dots in a quoted key", "\"" + repeated("a.", 100) + "\" = 1\n", 0},
      {"dots in a literal key", "'" + repeated("a.", 100) + "' = 1\n", 0},
      {"dots in quoted keys of an inline table",
       "a = {\"" + repeated("a.", 100) + "\" = 1,'" + repeated("b.", 100) + "' = 2}\n", 0},
      {"dots in numbers", "a = [" + repeated("1.5, ", 200) + "2.5]\n", 0},
      {"dots in a comment", "a = 1 # " + repeated("a.", 100) + "\n", 0},
      {"brackets in a string value", "a = \"" + repeated("[{", 100) + "\"\n", 0},
      {"an escaped quote does not end a string", "a = \"\\\"" + repeated("[", 100) + "\"\n", 0},
      {"arrays within arrays", "a = " + repeated("[", limit) + repeated("]", limit) + "\n", 1},
      {"arrays just within", "a = " + repeated("[", limit - 1) + repeated("]", limit - 1) + "\n",
       0},
      {"inline tables within inline tables",
       "a = " + repeated("{ b = ", limit) + "1" + repeated("}", limit) + "\n", 1},
      {"dotted keys within inline tables",
       "a = " + repeated("{ " + repeated("b.", 9) + "b = ", 7) + "1" + repeated("}", 7) + "\n", 1},
      {"sibling arrays do not add up",
       "a = [" + repeated("[" + repeated("[", 30) + repeated("]", 30) + "], ", 10) + "]\n", 0},
      {"an array over lines, deep on its fourth",
       "a = [\n  1,\n  2,\n  " + repeated("[", limit) + repeated("]", limit) + "\n]\n", 4},
      // The lines of a multi-line string count, its brackets and quotes do not.
      {"after a multi-line string", "s = \"\"\"\n[[[[\n\"\"\"\n" + dotted65, 4},
      {"after a literal multi-line string", "s = '''\n''\n[{\n'''\n" + dotted65, 5},
      {"a multi-line string closed by five quotes", "s = \"\"\"a\"\"\"\"\"\n" + dotted65, 2},
      {"a key after a deep key's line is not deep", dotted64 + "c = 1\n", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.line, lineNestedDeeperThan(c.text));
  }
}

// The reader refuses deep nesting before the TOML reader sees it, which at these depths ran
// out of stack.
TEST(TomlNesting, ShipDataNestedTooDeepAreRefusedWithTheirLine) {
  const ShipDataLoad key = parseShipData("\n" + repeated("a.", 40000) + "b = 1\n", "deep.toml");
  EXPECT_FALSE(key.ok);
  EXPECT_EQ("deep.toml:2: tables, keys and arrays nest deeper than 64 levels", key.message);
  const ShipDataLoad header = parseShipData("[" + repeated("a.", 40000) + "b]\n", "deep.toml");
  EXPECT_FALSE(header.ok);
  EXPECT_EQ("deep.toml:1: tables, keys and arrays nest deeper than 64 levels", header.message);
}

}  // namespace
}  // namespace shipopt::detail
