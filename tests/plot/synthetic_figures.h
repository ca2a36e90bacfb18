#ifndef SHIPOPT_TESTS_PLOT_SYNTHETIC_FIGURES_H_
#define SHIPOPT_TESTS_PLOT_SYNTHETIC_FIGURES_H_

#include "plot/run_figure.h"
#include "plot/study_figure.h"

namespace shipopt::detail {

// Figures made from smooth closed-form functions shaped like the ship problem, so that the
// pictures have contours, boundaries on each side, a path and failures to show.

// A run of `passes` passes over a grid of nl × nc points, with four constraints of the same
// names as the ship's: the weight balance as an equality, Cb = 0.66 + 0.004 (284 − L), one
// straight boundary, one curved and one on the length bound.
shipopt::detail::RunFigure syntheticRunFigure(int passes = 40, int nl = 41, int nc = 41);
// `cases` values of a parameter from 150000 to 190000; of every seven cases the fourth fails
// and the sixth is impossible. The breadth is 45 m in every case; the installed power and the
// displacement grow with the parameter, as under the admiralty law.
shipopt::detail::OneParameterStudy syntheticOneParameterStudy(int cases = 21);
// A 9 × 7 grid; the case at the middle of the last row fails, the last two of the last column
// are impossible.
shipopt::detail::TwoParameterStudy syntheticTwoParameterStudy();
// Twelve starts spread over L × Cb: nine reach one optimum, their designs 2e-9 apart, one a
// second optimum at a higher objective; start 8 fails and start 10 is impossible.
shipopt::detail::MultiStartStudy syntheticMultiStartStudy();

}  // namespace shipopt::detail

#endif  // SHIPOPT_TESTS_PLOT_SYNTHETIC_FIGURES_H_
