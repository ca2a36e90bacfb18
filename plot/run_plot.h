#ifndef SHIPOPT_PLOT_RUN_PLOT_H_
#define SHIPOPT_PLOT_RUN_PLOT_H_

#include "descent/objective_function.h"
#include "plot/run_figure.h"
#include "descent/library.h"

namespace shipopt::detail {

// A closed interval of one design variable.
struct Span {
  double low = 0.0;
  double high = 0.0;
};

// The window of the design-space panel: the design bounds of length and block coefficient and
// every finite design of the run (start, accepted passes, final), widened on each side so that
// a boundary on a bound is drawn inside the axes rather than on the frame.
Span lengthWindow(const ShipData& data, const OptimizeResult& result, const Design& start);
Span blockCoefficientWindow(const ShipData& data, const OptimizeResult& result,
                            const Design& start);

// The run's objective and the model's first `constraintCount` constraints that vary in the
// plane, named from the constraint table, each pair that states an equality as one equality
// under the pair's name, on `points` × `points` samples of the windows,
// breadth and depth held at `held`. A constraint of breadth or depth alone (their bounds, the
// freeboard) is one value over the whole plane: it has no boundary there, and held at the
// final design it sits at 0 within round-off, which would shade or clear the panel at random.
DesignSpaceGrid designSpaceGrid(const ObjectiveFunction& objective, int constraintCount,
                                const Design& held, Span lengths, Span blockCoefficients,
                                int points);

// The picture of a finished run, from its result record and the ship model it ran on.
// The contours are those of the objective the run minimised.
RunFigure runFigureOf(const ShipModel& model, const Problem& problem, Objective objective,
                      const OptimizeResult& result);

}  // namespace shipopt::detail

#endif  // SHIPOPT_PLOT_RUN_PLOT_H_
