#ifndef SHIPOPT_FORMAT_FORMATTED_STREAM_H_
#define SHIPOPT_FORMAT_FORMATTED_STREAM_H_

#include <ostream>
#include <string>

namespace shipopt::detail {

// Formatted text output with the conventions of the program's listings, which every
// output (standard output and output.txt) shares:
//   - flags (fixed, showpoint) and the precision stay until changed;
//   - the field width applies to the next item only (string, character, integer or double),
//     which is right-adjusted with spaces;
//   - a double is written as printf's %[#].P(f|g), with at least three exponent digits
//     (1.5e+007, 2e-005);
//   - a line end is a formatted '\n' (so a pending width pads it) followed by a flush.
// The platform's iostreams write two exponent digits, so the text is built here and only
// the bytes go to the underlying stream.
class FormattedStream {
 public:
  static constexpr int kDefaultPrecision = 6;
  static constexpr int kMaxPrecision = 15;  // a larger precision is written as 15

  explicit FormattedStream(std::ostream& out) : out_(&out) {}

  FormattedStream& setFixed(bool on) { fixed_ = on; return *this; }
  FormattedStream& setShowPoint(bool on) { showPoint_ = on; return *this; }
  FormattedStream& setPrecision(int precision) { precision_ = precision; return *this; }
  FormattedStream& setWidth(int width) { width_ = width; return *this; }

  FormattedStream& write(const std::string& text);
  FormattedStream& write(const char* text) { return write(std::string(text)); }
  FormattedStream& write(char c) { return write(std::string(1, c)); }
  FormattedStream& write(int value);
  FormattedStream& write(double value);
  FormattedStream& endLine();

  template <typename T>
  FormattedStream& operator<<(const T& value) { return write(value); }

  bool good() const { return out_->good(); }
  // errno of the first write or flush that failed; 0 while none has.
  int error() const { return error_; }

  // The text of one double under the given settings; exposed for the tests and for callers
  // that need the same digits elsewhere.
  static std::string formatDouble(double value, bool fixed, bool showPoint, int precision);

 private:
  void emit(const std::string& text);
  // Remembers errno when the stream has just turned bad: later calls may change errno.
  void noteFailure();

  std::ostream* out_;
  bool fixed_ = false;
  bool showPoint_ = false;
  int precision_ = kDefaultPrecision;
  int width_ = 0;
  int error_ = 0;
};

}  // namespace shipopt::detail

#endif  // SHIPOPT_FORMAT_FORMATTED_STREAM_H_
