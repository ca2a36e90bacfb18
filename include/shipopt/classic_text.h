#ifndef SHIPOPT_CLASSIC_TEXT_H_
#define SHIPOPT_CLASSIC_TEXT_H_

#include <memory>
#include <ostream>

#include "shipopt/export.h"
#include "shipopt/observer.h"
#include "shipopt/result.h"

namespace shipopt {

// The two Korean texts of the classic listing in the classic CP949 bytes, or in UTF-8 for a
// terminal that expects it; every other byte is ASCII either way.
enum class TextEncoding {
  kCp949,
  kUtf8,
};

// The listing `shipopt` prints on standard output while and after it runs: a block per
// accepted pass (handed in from an Observer's onPass), then the run's end: the give-up lines,
// or the building cost and the design. Writing goes on after a failure, writing nothing;
// good() and error() say that one happened, so that the caller can stop the run and report it.
class SHIPOPT_API ClassicText {
 public:
  ClassicText(std::ostream& out, TextEncoding encoding);
  ~ClassicText();
  ClassicText(const ClassicText&) = delete;
  ClassicText& operator=(const ClassicText&) = delete;

  void writePass(const PassInfo& pass);
  // Nothing for a refused run.
  void writeEnd(const Result& result);

  // Whether the stream is still good.
  bool good() const;
  // errno of the first write or flush that failed; 0 while none has.
  int error() const;

 private:
  struct Writer;
  std::unique_ptr<Writer> writer_;
};

}  // namespace shipopt

#endif  // SHIPOPT_CLASSIC_TEXT_H_
