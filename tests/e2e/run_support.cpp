/*
 * Runs the program under test through the shell and gives tests its exit status and output as
 * plain values. Each run captures into a fresh directory, reads both streams back and then removes
 * it, so the working directory holds no capture files when a test lists it. The remaining helpers
 * prepare and inspect files and wait for processes to end.
 */
#include "run_support.h"

#include "test_support.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace shipopt::detail {

namespace {

// A quote inside the text closes the string, adds an escaped quote and reopens it: it's becomes
// 'it'\''s'.
std::string quoted(const std::string& text) {
  std::string result = "'";
  for (char c : text) {
    if (c == '\'') {
      result += "'\\''";
    } else {
      result += c;
    }
  }
  return result + "'";
}

}  // namespace

RunOutcome runBinary(const std::string& directory, const std::vector<std::string>& args,
                     const ShellWrap& wrap) {
  const std::string capture = makeTemporaryDirectory();
  // The wrap's text goes in unquoted, so the shell still expands $PATH or runs a command in it.
  std::string command = "cd " + quoted(directory) + " && " + wrap.before + " " +
                        quoted(SHIPOPT_BINARY);
  for (const std::string& arg : args) command += " " + quoted(arg);
  command += " >" + quoted(capture + "/stdout") + " 2>" + quoted(capture + "/stderr") +
             " </dev/null " + wrap.after;
  const int raw = std::system(command.c_str());
  RunOutcome outcome;
  // A shell ended by a signal has no exit status and leaves -1.
  outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  outcome.out = readFileBytes(capture + "/stdout");
  outcome.err = readFileBytes(capture + "/stderr");
  std::remove((capture + "/stdout").c_str());
  std::remove((capture + "/stderr").c_str());
  rmdir(capture.c_str());
  return outcome;
}

std::string makeTemporaryDirectory() { return temporaryDirectory(); }

std::string readFileBytes(const std::string& path) { return readFile(path); }

void writeFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << bytes;
}

bool fileExists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// Sorted because readdir promises no order; a directory that cannot be opened gives an empty list.
std::vector<std::string> filesIn(const std::string& directory) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(directory.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool processEnds(int pid) {
  constexpr int kLooks = 1000;
  constexpr useconds_t kPause = 10000;  // µs
  for (int look = 0; look < kLooks; ++look) {
    // /proc/PID/stat: "PID (NAME) STATE ...", where NAME may hold ") ".
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    // The last parenthesis ends NAME, whatever NAME holds.
    const std::string::size_type name = stat.rfind(')');
    if (stat.empty() || name == std::string::npos) return true;
    if (stat.compare(name, 4, ") Z ") == 0 || stat.compare(name, 4, ") X ") == 0) return true;
    // 1000 looks, 10 ms apart, wait about 10 s in all.
    usleep(kPause);
  }
  return false;
}

}  // namespace shipopt::detail
