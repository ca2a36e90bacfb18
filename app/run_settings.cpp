#include "app/run_settings.h"

namespace shipopt::detail {

Options classicOptions() {
  Options options;
  options.method = SubproblemMethod::kBranching;
  options.metric = Metric::kIdentity;
  options.objective = Objective::kCostRatio;
  options.gradients = GradientMethod::kCentral;
  return options;
}

shipopt::TextEncoding encodingFor(EncodingChoice choice, const OutputTerminal& terminal) {
  switch (choice) {
    case EncodingChoice::kCp949:
      return TextEncoding::kCp949;
    case EncodingChoice::kUtf8:
      return TextEncoding::kUtf8;
    case EncodingChoice::kAuto:
      break;
  }
  // A file or a pipe is read by a program that expects the classic bytes.
  return terminal.isTerminal && isUtf8Locale(terminal.locale) ? TextEncoding::kUtf8
                                                                    : TextEncoding::kCp949;
}

}  // namespace shipopt::detail
