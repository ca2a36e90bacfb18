#include "files/same_file.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace shipopt::detail {

namespace {

// The path with its folder resolved, and a symbolic link at its end followed while it leads
// somewhere that does not exist yet (a file opened through it would be created there).
std::string resolvedPath(std::string path) {
  constexpr int kMaxLinks = 40;  // as the kernel's own limit on a path's links
  for (int links = 0; links < kMaxLinks; ++links) {
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) != nullptr) return resolved;
    const std::string::size_type slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    char target[PATH_MAX];
    const ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
    if (length < 0) {
      if (realpath(folder.empty() ? "." : folder.c_str(), resolved) == nullptr) return path;
      return std::string(resolved) + "/" + name;
    }
    target[length] = '\0';
    path = target[0] == '/' ? std::string(target) : folder + target;
  }
  return path;
}

}  // namespace

bool namesSameFile(const std::string& a, const std::string& b) {
  struct stat first;
  struct stat second;
  if (stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0) {
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
  }
  return resolvedPath(a) == resolvedPath(b);
}

}  // namespace shipopt::detail
