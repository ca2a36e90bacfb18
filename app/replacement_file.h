#ifndef SHIPOPT_APP_REPLACEMENT_FILE_H_
#define SHIPOPT_APP_REPLACEMENT_FILE_H_

#include <fstream>
#include <string>

namespace shipopt {

// An output file that appears only whole: the text goes to a new file beside it, which
// commit() renames over the path. Until then an existing file stays as it was, and a file
// never committed is removed, so an output that fails part-way leaves nothing behind.
class ReplacementFile {
 public:
  explicit ReplacementFile(std::string path) : path_(std::move(path)) {}
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;
  ~ReplacementFile();

  // Creates the new file; false, with error() set, when it cannot be.
  bool open();
  std::ostream& stream() { return stream_; }
  // Writes out what is buffered and puts the file in place; false, with error() set, when
  // either fails.
  bool commit();
  // errno of the first failure; 0 while none.
  int error() const { return error_; }
  // Remembers errno when the stream has just failed (later calls may change errno).
  void noteFailure();

 private:
  void discard();

  std::string path_;
  std::string partial_;  // empty while no new file exists
  std::ofstream stream_;
  int error_ = 0;
};

}  // namespace shipopt

#endif  // SHIPOPT_APP_REPLACEMENT_FILE_H_
