#ifndef SHIPOPT_FORMAT_TEXTS_H_
#define SHIPOPT_FORMAT_TEXTS_H_

#include <string_view>

namespace shipopt::detail {

// The classic listings carry two Korean texts in CP949; today's terminals expect UTF-8, where
// the CP949 bytes show as garbage. Every other byte of the output is ASCII either way.
enum class Encoding {
  kCp949,  // the classic bytes
  kUtf8,
};

// Whether a locale name, as LC_ALL, LC_CTYPE or LANG give it, has the UTF-8 character set:
// "C.UTF-8", "ko_KR.utf8", "en_GB.UTF-8@euro" or a bare "UTF-8".
bool isUtf8Locale(std::string_view locale);

// "새로운 설계 변수 값" (new design variable values): the header of each pass.
std::string_view passHeaderText(Encoding encoding);
// "해를 찾을 수 없습니다." (no solution can be found): after a search gives up.
std::string_view noSolutionText(Encoding encoding);

}  // namespace shipopt::detail

#endif  // SHIPOPT_FORMAT_TEXTS_H_
