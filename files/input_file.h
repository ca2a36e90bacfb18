#ifndef SHIPOPT_FILES_INPUT_FILE_H_
#define SHIPOPT_FILES_INPUT_FILE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace shipopt::detail {

// The whole text of an input file, or why there is none: "cannot open PATH: why" or "cannot
// read PATH: why".
struct InputFileRead {
  bool ok = true;
  std::string text;
  std::string message;
};

// Reads a regular file to its end. Anything else is refused before a byte is read: a folder,
// and a device, pipe or socket, whose reads may never end (/dev/zero) or never start (a named
// pipe without a writer, which is not even waited for at the open).
InputFileRead readRegularFile(const std::string& path);

// As readRegularFile, for a file of at most `limit` bytes: a larger one is refused with
// "cannot read NAME: larger than LIMIT, the limit for WHAT" ("16 MB", "a ship data file"),
// at once when its size says so, else once the read passes the limit. The size alone is not
// trusted: a file of /proc says 0 and goes on for ever. The messages call the file `name`
// (the path, or a shortened one).
InputFileRead readBoundedFile(const std::string& path, const std::string& name,
                              std::size_t limit, std::string_view what);

// A regular file held open for reading at any offset, so that one file can be read through
// more than once (a study surveys its cases, then runs them) without being opened again by a
// name that may by then be another file's. Refused as readRegularFile refuses.
class InputFile {
 public:
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile();

  // The file, or null with `message` set ("cannot open PATH: why", "cannot read PATH: why").
  static std::unique_ptr<InputFile> open(const std::string& path, std::string& message);

  const std::string& path() const { return path_; }
  // Up to `size` bytes from `offset`: how many were read, 0 at the end, or −1 with `message`
  // set ("cannot read PATH: why").
  std::ptrdiff_t readAt(std::uint64_t offset, char* bytes, std::size_t size,
                        std::string& message) const;

 private:
  InputFile(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
  std::string path_;
  int fd_;
};

}  // namespace shipopt::detail

#endif  // SHIPOPT_FILES_INPUT_FILE_H_
