#ifndef SHIPOPT_FILES_REPLACEMENT_FILE_H_
#define SHIPOPT_FILES_REPLACEMENT_FILE_H_

#include <fstream>
#include <string>
#include <vector>

#include "files/descriptor.h"
#include "files/signal_cleanup.h"

namespace shipopt::detail {

// An output file that appears only whole: the text goes to a new file beside it, which
// commit() renames over the path. Until then an existing file stays as it was, and a file
// never committed is removed, so an output that fails part-way leaves nothing behind.
// A symbolic link has its target replaced, not the link itself. A path that is no regular
// file (a device, a pipe, a terminal) cannot be replaced, since renaming over it would put a
// file in its place for good: it is written in place. A terminating signal removes the new
// file (see installSignalCleanup). A process killed outright (SIGKILL, a machine that went
// down) leaves its new file behind, "PATH.partial-PID-XXXXXXXX": open() removes those beside
// the path whose process has ended, and says which (removedLeftovers). A new file is locked
// for as long as it is written, so that one whose writer lives on another host, where its
// pid names no process of this one, is never taken for a leftover.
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
  // The leftovers of ended runs that open() removed, each as a path.
  const std::vector<std::string>& removedLeftovers() const { return removed_; }
  // "removed PATH, left by a run that ended before it had written it", for each of them: what
  // a client tells the user (the paths as they are, to be made printable).
  std::vector<std::string> leftoverNotes() const;

 private:
  void discard();
  void removeLeftovers();

  std::string path_;
  std::string target_;   // what commit() renames over: path_, or the file its link names
  std::string partial_;  // empty while no new file exists
  bool inPlace_ = false;  // path_ is written directly
  std::ofstream stream_;
  Descriptor lock_;  // holds the lock on partial_ while it exists
  std::vector<std::string> removed_;
  int error_ = 0;
  SignalCleanup onSignal_;  // holds partial_ while it exists
};

}  // namespace shipopt::detail

#endif  // SHIPOPT_FILES_REPLACEMENT_FILE_H_
