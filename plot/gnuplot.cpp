#include "plot/gnuplot.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>

#include "files/descriptor.h"
#include "files/signal_cleanup.h"
#include "format/printable_text.h"

extern char** environ;

namespace shipopt::detail {
namespace {

using Clock = std::chrono::steady_clock;

// Both ends close on exec, so that a child spawned meanwhile by another thread holds none.
bool makePipe(Descriptor& readEnd, Descriptor& writeEnd) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  readEnd.reset(fds[0]);
  writeEnd.reset(fds[1]);
  return true;
}

// The script goes through a socket so that writing to a gnuplot that has already quit gives
// EPIPE (send with MSG_NOSIGNAL) instead of a SIGPIPE that would end the whole program.
bool makeSocketPair(Descriptor& ours, Descriptor& theirs) {
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return false;
  ours.reset(fds[0]);
  theirs.reset(fds[1]);
  return true;
}

void setNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

// The end of what gnuplot said, its control bytes escaped (escaping it again changes nothing),
// cut at the front to kMaxGnuplotMessage bytes, never inside an escape or a UTF-8 sequence.
std::string trimmedMessage(const std::string& text) {
  const size_t end = text.find_last_not_of(std::string(" \t\r\n\0", 5));
  if (end == std::string::npos) return "";
  const std::string printable = printableText(std::string_view(text).substr(0, end + 1));
  if (printable.size() <= kMaxGnuplotMessage) return printable;
  size_t start = printable.size() - kMaxGnuplotMessage;
  constexpr size_t kLongestEscape = 4;  // \xHH
  for (size_t back = 1; back < kLongestEscape && back <= start; ++back) {
    if (printable[start - back] != '\\') continue;
    const size_t length = printable[start - back + 1] == 'x' ? kLongestEscape : 2;
    start = std::max(start, start - back + length);
    break;
  }
  while (start < printable.size() &&
         (static_cast<unsigned char>(printable[start]) & 0xC0) == 0x80) {
    ++start;
  }
  return "…" + printable.substr(start);
}

PlotOutcome failed(const std::string& what, const std::string& errors) {
  const std::string said = trimmedMessage(errors);
  return {PlotStatus::kGnuplotFailed, "gnuplot " + what + (said.empty() ? "" : ": " + said)};
}

// Bytes that arrived on a child's standard output or error; false, with at most one read more
// than `limit` held, once they pass it.
bool drain(Descriptor& fd, std::string& into, size_t limit) {
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got > 0) {
      into.append(buffer, static_cast<size_t>(got));
      if (into.size() > limit) return false;
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      return true;
    } else {
      fd.reset();  // end of file or an error: nothing more comes
      return true;
    }
  }
}

// The last `tail` bytes of a child's standard error, whatever it writes: half of them are
// dropped at a time, so each byte is moved at most twice.
void drainTail(Descriptor& fd, std::string& into, size_t tail) {
  while (fd.open() && !drain(fd, into, 2 * tail)) {
    into.erase(0, into.size() - std::min(into.size(), tail));
  }
}

// gnuplot runs in a process group of its own, so that what it starts ends with it. Its id is
// gnuplot's own, which stays taken until gnuplot is reaped: the caller signals the group only
// before that, so that the signal reaches no process of another program.
void endGroup(pid_t group) { ::kill(-group, SIGKILL); }

}  // namespace

std::string findOnSearchPath(const std::string& name, const std::string& searchPath) {
  std::istringstream directories(searchPath);
  std::string directory;
  // getline drops a trailing empty entry, which also means the working directory.
  const bool trailingEmpty = !searchPath.empty() && searchPath.back() == ':';
  bool last = false;
  while (!last) {
    if (!std::getline(directories, directory, ':')) {
      if (!trailingEmpty) break;
      directory.clear();
      last = true;
    }
    const std::string candidate = (directory.empty() ? "." : directory) + "/" + name;
    struct stat info;
    if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
  }
  return "";
}

PlotOutcome locateGnuplot(const std::string& searchPath, GnuplotProgram& program) {
  GnuplotProgram found;
  found.executable = findOnSearchPath("gnuplot", searchPath);
  if (found.executable.empty()) return gnuplotMissing();
  // gnuplot prints to standard error unless told otherwise.
  const GnuplotRun probe = runGnuplot(found, "set print '-'\nprint GPVAL_TERMINALS\n");
  if (!ok(probe.outcome)) return probe.outcome;
  std::istringstream names(probe.output);
  for (std::string name; names >> name;) found.terminals.push_back(name);
  program = std::move(found);
  return {};
}

PlotOutcome locateGnuplot(GnuplotProgram& program) {
  const char* path = std::getenv("PATH");
  return locateGnuplot(path != nullptr ? path : "", program);
}

GnuplotRun runGnuplot(const GnuplotProgram& program, const std::string& script,
                      double timeoutSeconds) {
  GnuplotRun run;
  Descriptor scriptOurs, scriptTheirs, outRead, outWrite, errRead, errWrite;
  if (!makeSocketPair(scriptOurs, scriptTheirs) || !makePipe(outRead, outWrite) ||
      !makePipe(errRead, errWrite)) {
    run.outcome = failed(std::string("could not be started: ") + std::strerror(errno), "");
    return run;
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, scriptTheirs.get(), STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, outWrite.get(), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errWrite.get(), STDERR_FILENO);
  // -d: the user's ~/.gnuplot must not change what the script draws.
  std::string executable = program.executable;
  std::string defaults = "-d";
  char* argv[] = {&executable[0], &defaults[0], nullptr};
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);  // a group of its own, named by its id
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, executable.c_str(), &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    run.outcome =
        failed("could not be started (" + program.executable + "): " + std::strerror(spawned), "");
    return run;
  }
  // Out of this program's group no terminal's signal reaches it: a signal that ends this
  // program ends its group.
  SignalCleanup onSignal;
  onSignal.holdGroup(pid);
  scriptTheirs.reset();
  outWrite.reset();
  errWrite.reset();
  setNonBlocking(scriptOurs.get());
  setNonBlocking(outRead.get());
  setNonBlocking(errRead.get());

  const Clock::time_point deadline =
      Clock::now() +
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeoutSeconds));
  std::string errors;
  size_t written = 0;
  bool timedOut = false;
  bool tooLarge = false;
  while (outRead.open() || errRead.open()) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      timedOut = true;
      break;
    }
    pollfd fds[3];
    nfds_t count = 0;
    if (scriptOurs.open()) fds[count++] = {scriptOurs.get(), POLLOUT, 0};
    if (outRead.open()) fds[count++] = {outRead.get(), POLLIN, 0};
    if (errRead.open()) fds[count++] = {errRead.get(), POLLIN, 0};
    if (::poll(fds, count, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
    for (nfds_t i = 0; i < count; ++i) {
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == outRead.get()) {
        tooLarge = !drain(outRead, run.output, kMaxPictureBytes);
      } else if (fds[i].fd == errRead.get()) {
        drainTail(errRead, errors, kGnuplotMessageTail);
      } else {
        const ssize_t sent = ::send(scriptOurs.get(), script.data() + written,
                                    script.size() - written, MSG_NOSIGNAL);
        if (sent > 0) written += static_cast<size_t>(sent);
        // A gnuplot that stopped reading has failed; its exit status will say so.
        if ((sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) ||
            written == script.size()) {
          scriptOurs.reset();  // end of file: the script is complete
        }
      }
    }
    if (tooLarge) break;
  }

  if (timedOut || tooLarge) endGroup(pid);
  for (;;) {
    // Told of its end without reaping it, so that its group can still be ended safely.
    siginfo_t end{};
    const int waited = ::waitid(P_PID, static_cast<id_t>(pid), &end, WEXITED | WNOHANG | WNOWAIT);
    if ((waited == 0 && end.si_pid == pid) || (waited < 0 && errno != EINTR)) break;
    if (!timedOut && !tooLarge && Clock::now() >= deadline) {
      timedOut = true;  // it closed its outputs but goes on running
      endGroup(pid);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Whatever gnuplot started and left running ends with it.
  endGroup(pid);
  onSignal.release();
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  std::ostringstream seconds;
  seconds << timeoutSeconds;
  if (tooLarge) {
    run.outcome = failed("wrote more than " + std::to_string(kMaxPictureBytes >> 20) +
                             " MB and was stopped",
                         errors);
  } else if (timedOut) {
    run.outcome = failed("did not finish within " + seconds.str() + " s and was stopped", errors);
  } else if (WIFSIGNALED(status)) {
    run.outcome = failed("was ended by signal " + std::to_string(WTERMSIG(status)), errors);
  } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    run.outcome =
        failed("failed (exit status " + std::to_string(WEXITSTATUS(status)) + ")", errors);
  } else if (run.output.empty()) {
    run.outcome = failed("wrote nothing", errors);
  }
  if (!ok(run.outcome)) run.output.clear();
  return run;
}

}  // namespace shipopt::detail
