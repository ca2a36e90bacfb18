/*
 * Keeps each listing text ready-made in both encodings, so choosing one needs no conversion at run
 * time; a locale name is judged by its codeset alone.
 */
#include "format/texts.h"

#include <string>

namespace shipopt::detail {

namespace {

constexpr char kPassHeaderCp949[] =
    "\xBB\xF5\xB7\xCE\xBF\xEE \xBC\xB3\xB0\xE8 \xBA\xAF\xBC\xF6 \xB0\xAA";
constexpr char kPassHeaderUtf8[] =
    "\xEC\x83\x88\xEB\xA1\x9C\xEC\x9A\xB4 \xEC\x84\xA4\xEA\xB3\x84 \xEB\xB3\x80\xEC\x88\x98 "
    "\xEA\xB0\x92";
constexpr char kNoSolutionCp949[] =
    "\xC7\xD8\xB8\xA6 \xC3\xA3\xC0\xBB \xBC\xF6 \xBE\xF8\xBD\xC0\xB4\xCF\xB4\xD9.";
constexpr char kNoSolutionUtf8[] =
    "\xED\x95\xB4\xEB\xA5\xBC \xEC\xB0\xBE\xEC\x9D\x84 \xEC\x88\x98 "
    "\xEC\x97\x86\xEC\x8A\xB5\xEB\x8B\x88\xEB\x8B\xA4.";

}  // namespace

bool isUtf8Locale(std::string_view locale) {
  const std::string_view::size_type dot = locale.find('.');
  std::string_view codeset = dot == std::string_view::npos ? locale : locale.substr(dot + 1);
  // Without an '@', find gives npos and substr keeps the whole codeset.
  codeset = codeset.substr(0, codeset.find('@'));
  std::string lower;
  for (const char c : codeset) {
    // Folded by hand, whatever the process's locale: "en_GB.UTF-8@euro", cut to "UTF-8", becomes
    // "utf8".
    if (c != '-') lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return lower == "utf8";
}

std::string_view passHeaderText(Encoding encoding) {
  // The view is of a static array, so it stays valid after the return.
  return encoding == Encoding::kUtf8 ? kPassHeaderUtf8 : kPassHeaderCp949;
}

std::string_view noSolutionText(Encoding encoding) {
  return encoding == Encoding::kUtf8 ? kNoSolutionUtf8 : kNoSolutionCp949;
}

}  // namespace shipopt::detail
