#ifndef SHIPOPT_DESCENT_NUMBER_SCANNER_H_
#define SHIPOPT_DESCENT_NUMBER_SCANNER_H_

#include <istream>
#include <string>

namespace shipopt::detail {

// Reads the numbers of a problem file, one whitespace-separated item at a time:
//   integer: [+-] then 0x/0X hexadecimal, a leading 0 octal, otherwise decimal; ≤ 15 chars
//   real:    [+-] digits with at most one point, optional exponent [eE][+-]digits; < 28 chars
// An item must be followed by white space or the end of the text when `separated` is asked
// for; nothing beyond the item is consumed.
class NumberScanner {
 public:
  enum class Status {
    kOk,
    kEnd,          // only white space was left
    kNotANumber,   // the item does not have the form of its kind
    kOutOfRange,   // well-formed, but not representable
    kReadError,    // the source failed (a folder, an I/O error); error() says why
  };

  static constexpr int kMaxIntegerChars = 15;
  static constexpr int kMaxRealChars = 27;

  explicit NumberScanner(std::istream& in) : in_(&in) {}

  // Skips a UTF-8 byte-order mark at the very start, as editors on some systems write one.
  // Bytes that begin one but do not complete it make the first item not a number.
  void skipByteOrderMark();
  Status readInteger(int& value, bool separated);
  Status readReal(double& value, bool separated);
  // errno of the failure behind kReadError.
  int error() const { return error_; }

 private:
  // Skips white space; false at the end of the text or when the source failed.
  bool skipSpace();
  bool peekIs(const char* set);
  // At most `limit` + 1 characters: one past the limit already refuses the item, and a
  // longer run (an endless one from a pipe) must not be held in memory.
  std::string takeWhile(bool (*accept)(int), std::string::size_type limit);
  bool followedBySeparator();
  Status endStatus();

  std::istream* in_;
  bool brokenStart_ = false;
  int error_ = 0;
};

}  // namespace shipopt::detail

#endif  // SHIPOPT_DESCENT_NUMBER_SCANNER_H_
