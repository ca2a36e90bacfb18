#ifndef SHIPOPT_FILES_SIGNAL_CLEANUP_H_
#define SHIPOPT_FILES_SIGNAL_CLEANUP_H_

#include <sys/types.h>

#include <string>

namespace shipopt::detail {

// Makes SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU,
// SIGVTALRM and SIGPROF remove the files being written as replacements
// and end the process groups started for helpers before the program ends, by the signal
// itself, so that its parent sees it (a shell reports 128 + the signal's number). A signal
// ignored when the program started stays ignored, as the caller (nohup, a background job)
// asked. The command line calls this once, first; a library caller may leave it out.
void installSignalCleanup();

// One thing a terminating signal undoes while this is held. A signal arriving before hold()
// or after release() leaves it be; more than a few held at once are not undone.
class SignalCleanup {
 public:
  SignalCleanup() = default;
  SignalCleanup(const SignalCleanup&) = delete;
  SignalCleanup& operator=(const SignalCleanup&) = delete;
  ~SignalCleanup() { release(); }

  // The file `path` is removed: held before the file is created, so that no moment is left
  // between its creation and its hold; released once it is renamed or removed.
  void holdFile(const std::string& path);
  // The process group `group` is killed: released before its leader is reaped, while the
  // group's id cannot name another program's group.
  void holdGroup(pid_t group);
  // The line left open on the terminal `fd` (a progress line redrawn in place) is ended, so
  // that what the shell writes next starts on a line of its own: held while such a line is
  // drawn, released once it has its line break.
  void holdLineEnd(int fd);
  void release();

 private:
  int slot_ = -1;  // in the table the signal handler reads; -1: nothing held
};

}  // namespace shipopt::detail

#endif  // SHIPOPT_FILES_SIGNAL_CLEANUP_H_
