#ifndef SHIPOPT_REPORT_CLASSIC_TEXT_H_
#define SHIPOPT_REPORT_CLASSIC_TEXT_H_

#include "format/formatted_stream.h"
#include "format/texts.h"
#include "descent/library.h"
#include "shipopt/observer.h"

namespace shipopt::detail {

// The classic listing on standard output: a block per accepted pass, then either the give-up
// lines or the final report and design.
class ClassicText {
 public:
  ClassicText(FormattedStream& out, Encoding encoding) : out_(&out), encoding_(encoding) {}

  // An empty line, the pass header, x[i] = … and Descent Function = …, six digits.
  void writePass(const PassInfo& record);
  // After the run: "Number of Matix = …" and the no-solution line when a search gave up;
  // otherwise, with more than six constraints, the building cost and the design with four
  // decimals, or with six or fewer the design alone in the default format.
  void writeEnd(const OptimizeResult& result);

 private:
  void writeDesign(const Design& design);

  FormattedStream* out_;
  Encoding encoding_;
};

}  // namespace shipopt::detail

#endif  // SHIPOPT_REPORT_CLASSIC_TEXT_H_
