/*
 * Builds the outcome for a gnuplot that is not on PATH, with the package to install.
 */
#include "plot/plot_outcome.h"

namespace shipopt::detail {

PlotOutcome gnuplotMissing() {
  return {PlotStatus::kGnuplotMissing,
          std::string("cannot draw plots: gnuplot is not installed (no gnuplot on PATH; "
                      "the Debian package ") +
              kGnuplotPackage + " provides it)"};
}

}  // namespace shipopt::detail
