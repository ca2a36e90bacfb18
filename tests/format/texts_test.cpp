#include "format/texts.h"

#include <gtest/gtest.h>

#include <string>

namespace shipopt::detail {
namespace {

// The UTF-8 expectations are the Korean written in this (UTF-8) source file; the CP949 ones
// are the bytes of the classic listings (iconv -f UTF-8 -t CP949 gives the same).
TEST(Texts, BothEncodingsOfBothTexts) {
  EXPECT_EQ("새로운 설계 변수 값", std::string(passHeaderText(Encoding::kUtf8)));
  EXPECT_EQ("해를 찾을 수 없습니다.", std::string(noSolutionText(Encoding::kUtf8)));
  EXPECT_EQ("\xBB\xF5\xB7\xCE\xBF\xEE \xBC\xB3\xB0\xE8 \xBA\xAF\xBC\xF6 \xB0\xAA",
            std::string(passHeaderText(Encoding::kCp949)));
  EXPECT_EQ("\xC7\xD8\xB8\xA6 \xC3\xA3\xC0\xBB \xBC\xF6 \xBE\xF8\xBD\xC0\xB4\xCF\xB4\xD9.",
            std::string(noSolutionText(Encoding::kCp949)));
}

TEST(Texts, Utf8LocalesByTheirCodeset) {
  const struct {
    const char* locale;
    bool utf8;
  } cases[] = {{"C.UTF-8", true},     {"ko_KR.utf8", true},  {"en_GB.UTF-8@euro", true},
               {"UTF-8", true},       {"C", false},          {"POSIX", false},
               {"ko_KR.CP949", false}, {"ko_KR.EUC-KR", false}, {"", false},
               {"en_US", false},      {"en_US.UTF-16", false}, {"utf8@x.latin1", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    EXPECT_EQ(c.utf8, isUtf8Locale(c.locale));
  }
}

}  // namespace
}  // namespace shipopt::detail
