#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "app/run.h"
#include "files/signal_cleanup.h"

namespace {

// A descriptor 0, 1 or 2 left closed by the caller would be taken by the first file the run
// opens, and the report would land in it: such a descriptor gets /dev/null instead.
bool openStandardDescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened != fd) return false;
  }
  return true;
}

// The character locale as the C library would pick it: the first of these that is set.
std::string characterLocale() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  if (!openStandardDescriptors()) return shipopt::detail::kExitCannotContinue;
  // A file-size limit then fails the write (EFBIG), which is reported, instead of killing
  // the process without a word.
  signal(SIGXFSZ, SIG_IGN);
  // An interrupted sweep or picture leaves no partial file and no gnuplot behind.
  shipopt::detail::installSignalCleanup();
  try {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const shipopt::detail::OutputTerminal terminal{isatty(STDOUT_FILENO) == 1, characterLocale()};
    return shipopt::detail::shipoptMain(args, std::cout, std::cerr, terminal);
  } catch (const std::bad_alloc&) {
    std::cerr << "shipopt: out of memory; the run stopped" << std::endl;
  } catch (const std::exception& e) {
    std::cerr << "shipopt: internal error: " << e.what() << "; the run stopped" << std::endl;
  } catch (...) {
    std::cerr << "shipopt: internal error; the run stopped" << std::endl;
  }
  return shipopt::detail::kExitCannotContinue;
}
