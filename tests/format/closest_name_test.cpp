#include "format/closest_name.h"

#include "format/constants.h"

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

TEST(ClosestName, AWordLongerThanAnyNameGetsNoSuggestion) {
  // A 1 MB column name once took seconds and hundreds of megabytes to refuse: the distance
  // table grew with the word's length times each name's.
  const struct {
    const char* name;
    std::string word;
  } cases[] = {
      {"a megabyte of letters", std::string(1 << 20, 'x')},
      {"a known name after a megabyte", std::string(1 << 20, 'x') + "requirements.deadweight"},
      {"a megabyte under a known table", "requirements." + std::string(1 << 20, 'x')},
      {"just too long", std::string(kMaxSuggestedWordBytes + 1, 'g')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(std::vector<std::string>{}, closestNames(c.word, kKnown));
  }
  // Still a guess at the limit's length when a name is close.
  const std::string longName(kMaxSuggestedWordBytes, 'n');
  EXPECT_EQ(std::vector<std::string>{longName},
            closestNames(longName.substr(1), {longName, "length"}));
}

}  // namespace
}  // namespace shipopt::detail
