#ifndef SHIPOPT_FILES_SAME_FILE_H_
#define SHIPOPT_FILES_SAME_FILE_H_

#include <string>

namespace shipopt::detail {

// Whether two paths name one file: the same device and inode where both exist, otherwise
// the same path once the folders and any symbolic links on the way are resolved.
bool namesSameFile(const std::string& a, const std::string& b);

}  // namespace shipopt::detail

#endif  // SHIPOPT_FILES_SAME_FILE_H_
