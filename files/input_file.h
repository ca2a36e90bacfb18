#ifndef SHIPOPT_FILES_INPUT_FILE_H_
#define SHIPOPT_FILES_INPUT_FILE_H_

#include <string>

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

}  // namespace shipopt::detail

#endif  // SHIPOPT_FILES_INPUT_FILE_H_
