#include "format/closest_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shipopt::detail {
namespace {

const std::vector<std::string> kKnown = {
    "--metric",          "--max-passes",           "--qp",
    "length",            "gamma",                  "reference_ship.deadweight",
    "reference_ship.draught", "requirements.deadweight", "requirements.service_speed",
    "requirements.draught", "bounds.length.lower",  "bounds.length.upper",
    "bounds.depth.lower"};

TEST(ClosestName, SuggestsTheNearestSpellingOrTheKeyUnderItsTable) {
  const struct {
    const char* word;
    std::vector<std::string> expected;
  } cases[] = {
      {"--metic", {"--metric"}},                                 // a letter left out
      {"lenght", {"length"}},                                    // two letters swapped
      {"--max-pass", {"--max-passes"}},                          // two left out of ten
      {"gama", {"gamma"}},
      {"requirements.deadwieght", {"requirements.deadweight"}},  // not its twin under the ship
      {"bounds.lenght.lower", {"bounds.length.lower"}},          // not every other lower bound
      {"deadweight", {"reference_ship.deadweight", "requirements.deadweight"}},  // bare
      {"reference_ship.service_speed", {"requirements.service_speed"}},         // wrong table
      {"x", {}},                                                 // "qp" is two edits away
      {"--frobnicate", {}},
      {"speed", {"requirements.service_speed"}},                 // a word of its last part
      {"requirements.speed", {"requirements.service_speed"}},
      {"service", {"requirements.service_speed"}},
      {"ship", {}},  // a word of a table's name is no key's
      {"--qp", {}},  // known: nothing to suggest
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(c.expected, closestNames(c.word, kKnown));
  }
}

TEST(ClosestName, DidYouMeanListsTheNamesQuoted) {
  EXPECT_EQ("; did you mean '--metric'?", didYouMean("--metic", kKnown));
  EXPECT_EQ("; did you mean reference_ship.deadweight or requirements.deadweight?",
            didYouMean("deadweight", kKnown, ""));
  EXPECT_EQ("; did you mean 'a.k', 'b.k' or 'c.k'?",  // three at most
            didYouMean("x.k", {"a.k", "b.k", "c.k", "d.k"}));
  EXPECT_EQ("", didYouMean("--frobnicate", kKnown));
}

}  // namespace
}  // namespace shipopt::detail
