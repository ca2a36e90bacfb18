/*
 * Reads integers and reals from a stream by peeking at a character before taking it, so the
 * character that ends an item stays for the next read. Each read skips white space, gathers the
 * item's text under a length cap, checks its form and then converts it, writing the caller's value
 * just on kOk. skipByteOrderMark belongs before the first read, and a half-finished mark makes
 * every later read fail. A refused item is not put back, so the stream then stands somewhere
 * inside or after it.
 */
#include "descent/number_scanner.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace shipopt::detail {

namespace {

bool isSpace(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool isDecimal(int c) { return c >= '0' && c <= '9'; }
bool isOctal(int c) { return c >= '0' && c <= '7'; }
bool isHex(int c) {
  return isDecimal(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// Expects a character that isHex accepts; anything else gives a meaningless value.
int digitValue(char c) {
  if (isDecimal(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

}  // namespace

void NumberScanner::skipByteOrderMark() {
  static const unsigned char kMark[] = {0xEF, 0xBB, 0xBF};
  for (unsigned char byte : kMark) {
    if (in_->peek() != byte) {
      // A mismatch on the first byte means there is no mark and nothing was taken. On a later
      // byte, earlier ones are already consumed, so the start counts as broken.
      brokenStart_ = byte != kMark[0];
      return;
    }
    in_->get();
  }
}

NumberScanner::Status NumberScanner::endStatus() {
  if (!in_->bad()) return Status::kEnd;
  // The first failure's errno is kept; EIO stands in when the stream went bad without setting one.
  if (error_ == 0) error_ = errno != 0 ? errno : EIO;
  return Status::kReadError;
}

bool NumberScanner::skipSpace() {
  // Cleared so that endStatus does not report an errno left by an earlier call.
  errno = 0;
  for (;;) {
    const int c = in_->peek();
    if (c == std::char_traits<char>::eof()) return false;
    if (!isSpace(c)) return true;
    in_->get();
  }
}

bool NumberScanner::peekIs(const char* set) {
  const int c = in_->peek();
  // strchr also finds the terminating null, so a null byte in the text must be excluded first.
  return c != std::char_traits<char>::eof() && c != '\0' && std::strchr(set, c) != nullptr;
}

std::string NumberScanner::takeWhile(bool (*accept)(int), std::string::size_type limit) {
  std::string taken;
  while (taken.size() <= limit) {
    const int c = in_->peek();
    if (c == std::char_traits<char>::eof() || !accept(c)) return taken;
    taken.push_back(static_cast<char>(in_->get()));
  }
  return taken;
}

bool NumberScanner::followedBySeparator() {
  const int c = in_->peek();
  return c == std::char_traits<char>::eof() || isSpace(c);
}

NumberScanner::Status NumberScanner::readInteger(int& value, bool separated) {
  if (brokenStart_) return Status::kNotANumber;
  if (!skipSpace()) return endStatus();
  const std::string::size_type maxChars = kMaxIntegerChars;
  std::string text;
  bool negative = false;
  if (peekIs("+-")) {
    negative = in_->peek() == '-';
    text.push_back(static_cast<char>(in_->get()));
  }
  int base = 10;
  std::string digits;
  if (peekIs("0")) {
    text.push_back(static_cast<char>(in_->get()));
    if (peekIs("xX")) {
      text.push_back(static_cast<char>(in_->get()));
      base = 16;
      digits = takeWhile(isHex, maxChars);
      if (digits.empty()) return Status::kNotANumber;
    } else {
      // "010" reads as 8. In "09" the octal run stops at the 9, which is refused if a separator is
      // asked for; otherwise the value is 0 and the 9 stays unread.
      base = 8;
      // The leading 0 is kept as a digit so that a plain "0" has something to convert; text
      // already holds it, hence the substr(1) below.
      digits = "0" + takeWhile(isOctal, maxChars);
    }
  } else {
    digits = takeWhile(isDecimal, maxChars);
    if (digits.empty()) return Status::kNotANumber;
  }
  text += base == 8 ? digits.substr(1) : digits;
  // Sign and prefix count too: "-0x" leaves room for 12 hexadecimal digits.
  if (static_cast<int>(text.size()) > kMaxIntegerChars) return Status::kNotANumber;
  if (separated && !followedBySeparator()) return Status::kNotANumber;

  // The negative range reaches one further than the positive, so with a 32-bit int -2147483648
  // passes and 2147483648 does not.
  const long long limit =
      negative ? -static_cast<long long>(std::numeric_limits<int>::min())
               : static_cast<long long>(std::numeric_limits<int>::max());
  long long magnitude = 0;
  for (char c : digits) {
    magnitude = magnitude * base + digitValue(c);
    // Checked after every digit, so magnitude stays near the int range and the long long cannot
    // overflow.
    if (magnitude > limit) return Status::kOutOfRange;
  }
  value = static_cast<int>(negative ? -magnitude : magnitude);
  return Status::kOk;
}

NumberScanner::Status NumberScanner::readReal(double& value, bool separated) {
  if (brokenStart_) return Status::kNotANumber;
  if (!skipSpace()) return endStatus();
  const std::string::size_type limit = kMaxRealChars;
  // Every way an item fails here is kNotANumber, so an item already too long can stop.
  std::string text;
  if (peekIs("+-")) text.push_back(static_cast<char>(in_->get()));
  std::string mantissa = takeWhile(isDecimal, limit);
  if (mantissa.size() <= limit && peekIs(".")) {
    in_->get();
    mantissa += "." + takeWhile(isDecimal, limit);
  }
  // Digits may be missing on one side of the point: "5." and ".5" pass, "." alone does not.
  if (mantissa.empty() || mantissa == ".") return Status::kNotANumber;
  text += mantissa;
  if (text.size() > limit) return Status::kNotANumber;
  if (peekIs("eE")) {
    text.push_back(static_cast<char>(in_->get()));
    if (peekIs("+-")) text.push_back(static_cast<char>(in_->get()));
    const std::string exponent = takeWhile(isDecimal, limit);
    // The e has been taken by now, so "1e" is refused as a whole rather than read as 1.
    if (exponent.empty()) return Status::kNotANumber;
    text += exponent;
  }
  if (text.size() > limit) return Status::kNotANumber;
  if (separated && !followedBySeparator()) return Status::kNotANumber;

  // strtod reports underflow through errno alone and does not clear it on success. The checks
  // above already keep out forms such as "inf" or "nan".
  errno = 0;
  const double parsed = std::strtod(text.c_str(), nullptr);
  if (std::isinf(parsed)) return Status::kOutOfRange;
  // Too small for a double: strtod gives 0, which is not the number written.
  if (parsed == 0 && errno == ERANGE) return Status::kOutOfRange;
  value = parsed;
  return Status::kOk;
}

}  // namespace shipopt::detail
