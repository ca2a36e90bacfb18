#ifndef SHIPOPT_PLOT_PLOT_OUTCOME_H_
#define SHIPOPT_PLOT_PLOT_OUTCOME_H_

#include <string>
#include <vector>

namespace shipopt::detail {

// What became of a request for a picture. The first four are known before a run starts (the
// command line treats them as bad usage); the last two happen when the picture is drawn.
enum class PlotStatus {
  kOk,
  kGnuplotMissing,   // no executable gnuplot on the search path
  kUnknownFormat,    // the file name ends in neither .svg nor .png
  kTerminalMissing,  // this gnuplot cannot draw that format
  kBadFigure,        // the figure's record is inconsistent (sizes, empty grid)
  kGnuplotFailed,    // gnuplot did not start, stopped with an error or did not finish
  kNotWritten,       // the picture could not be written to its file
};

struct PlotOutcome {
  PlotStatus status = PlotStatus::kOk;
  std::string message;  // a sentence for the user; empty when ok
  // What was done on the way that the user should hear of, whatever the status: the
  // leftovers of killed runs removed beside the picture.
  std::vector<std::string> notes{};
};

inline bool ok(const PlotOutcome& outcome) { return outcome.status == PlotStatus::kOk; }

// The Debian package that provides gnuplot, named in the message when it is missing.
constexpr char kGnuplotPackage[] = "gnuplot-nox";

PlotOutcome gnuplotMissing();

}  // namespace shipopt::detail

#endif  // SHIPOPT_PLOT_PLOT_OUTCOME_H_
