#ifndef SHIPOPT_OPTIMIZER_NUMBER_SCANNER_H_
#define SHIPOPT_OPTIMIZER_NUMBER_SCANNER_H_

#include <istream>
#include <string>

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
  };

  static constexpr int kMaxIntegerChars = 15;
  static constexpr int kMaxRealChars = 27;

  explicit NumberScanner(std::istream& in) : in_(&in) {}

  Status readInteger(int& value, bool separated);
  Status readReal(double& value, bool separated);

 private:
  // Skips white space; false at the end of the text.
  bool skipSpace();
  bool peekIs(const char* set);
  std::string takeWhile(bool (*accept)(int));
  bool followedBySeparator();

  std::istream* in_;
};

#endif  // SHIPOPT_OPTIMIZER_NUMBER_SCANNER_H_
