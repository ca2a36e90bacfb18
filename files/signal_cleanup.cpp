#include "files/signal_cleanup.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace shipopt::detail {
namespace {

// A slot's life: the owner takes a free slot (kFilling), writes what it holds and publishes it
// (kHeld); later the owner frees it again, or a signal handler takes it (kTaken) and undoes
// what it holds. Both move a slot on by compare-and-swap, so exactly one of them has a held
// slot, and neither reads or writes a slot the other has: the owner never touches a taken
// slot, the handler never a filling one.
enum SlotState : int { kFree, kFilling, kHeld, kTaken };

// Helpers run one at a time and replacement files are few: the rows and a picture.
constexpr int kSlots = 8;

struct Slot {
  std::atomic<int> state{kFree};
  pid_t group = 0;   // a process group to kill, or 0 for the file
  int lineEnd = -1;  // a terminal to end the line on, or −1
  char path[PATH_MAX] = {};
};

// The only state of the program that is global, and only because a signal handler reaches
// nothing else. The handler reads it through lock-free atomics and plain fields that each
// slot's state orders, and calls only async-signal-safe functions (unlink, kill, write, raise).
static_assert(ATOMIC_INT_LOCK_FREE == 2, "a signal handler needs lock-free atomics");
Slot slots[kSlots];

// Each signal whose default action ends the program and that comes from outside it: a user,
// a shell or a batch system (SIGXCPU at a CPU limit, the timer signals). Faults of the
// program's own (SIGSEGV, SIGABRT) are not undone: nothing is sure to work after one.
constexpr int kSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGPIPE,   SIGQUIT, SIGUSR1,
                            SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF};

extern "C" void cleanUpAndEnd(int signal) {
  for (Slot& slot : slots) {
    int held = kHeld;
    if (!slot.state.compare_exchange_strong(held, kTaken)) continue;
    if (slot.group > 0) {
      ::kill(-slot.group, SIGKILL);
    } else if (slot.lineEnd >= 0) {
      const ssize_t ignored = ::write(slot.lineEnd, "\n", 1);  // nothing to do if it fails
      static_cast<void>(ignored);
    } else {
      ::unlink(slot.path);
    }
  }
  // The handler was installed for one signal only (SA_RESETHAND): the signal's own action now
  // ends the program, once this handler returns if not at once.
  ::raise(signal);
}

int take() {
  for (int i = 0; i < kSlots; ++i) {
    int free = kFree;
    if (slots[i].state.compare_exchange_strong(free, kFilling)) return i;
  }
  return -1;
}

}  // namespace

void installSignalCleanup() {
  struct sigaction action {};
  action.sa_handler = cleanUpAndEnd;
  action.sa_flags = SA_RESETHAND;
  // One handler at a time on a thread: a second signal waits until the first has ended all.
  sigemptyset(&action.sa_mask);
  for (int signal : kSignals) sigaddset(&action.sa_mask, signal);
  for (int signal : kSignals) {
    struct sigaction before {};
    if (::sigaction(signal, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
  }
}

void SignalCleanup::holdFile(const std::string& path) {
  release();
  if (path.size() >= PATH_MAX) return;  // a name no file can have
  slot_ = take();
  if (slot_ < 0) return;
  Slot& slot = slots[slot_];
  slot.group = 0;
  slot.lineEnd = -1;
  std::memcpy(slot.path, path.c_str(), path.size() + 1);
  slot.state = kHeld;
}

void SignalCleanup::holdGroup(pid_t group) {
  release();
  slot_ = take();
  if (slot_ < 0) return;
  slots[slot_].group = group;
  slots[slot_].lineEnd = -1;
  slots[slot_].state = kHeld;
}

void SignalCleanup::holdLineEnd(int fd) {
  release();
  slot_ = take();
  if (slot_ < 0) return;
  slots[slot_].group = 0;
  slots[slot_].lineEnd = fd;
  slots[slot_].state = kHeld;
}

void SignalCleanup::release() {
  if (slot_ < 0) return;
  int held = kHeld;
  const bool freed = slots[slot_].state.compare_exchange_strong(held, kFree);
  slot_ = -1;
  // Taken: a handler on another thread is undoing it and ending the program. Going on could
  // reap the group it is about to kill; waiting costs nothing.
  if (!freed) {
    for (;;) ::pause();
  }
}

}  // namespace shipopt::detail
