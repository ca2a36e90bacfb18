#ifndef SHIPOPT_PLOT_RUN_FIGURE_H_
#define SHIPOPT_PLOT_RUN_FIGURE_H_

#include <string>
#include <vector>

#include "plot/terminal.h"

namespace shipopt::detail {

// What the convergence panel draws of one accepted pass.
struct RunPass {
  double objective = 0.0;
  double maxViolation = 0.0;     // max(0, g_j) at the accepted design
  double directionLength = 0.0;  // ‖d‖ of the pass's direction
  double stepSize = 0.0;         // t of the accepted trial
  double penalty = 0.0;          // R after the pass
};

// A design projected on the two variables that move.
struct DesignPoint {
  double length = 0.0;  // m
  double blockCoefficient = 0.0;
};

// One constraint g(L, C_B) on the design-space grid; g ≤ 0 is feasible, or g = 0 for an
// equality (two inequalities g ≤ 0 and −g ≤ 0 of the problem, drawn as the one curve they
// leave a design).
struct GridConstraint {
  std::string name;
  std::vector<double> values;  // laid out as DesignSpaceGrid::objective
  bool equality = false;
};

// The objective and the used constraints over length × block coefficient, breadth and depth
// held.
struct DesignSpaceGrid {
  std::vector<double> lengths;            // m, increasing; at least two
  std::vector<double> blockCoefficients;  // increasing; at least two
  // objective[k * lengths.size() + i] at (lengths[i], blockCoefficients[k]).
  std::vector<double> objective;
  std::vector<GridConstraint> constraints;
  double breadth = 0.0;  // m, held
  double depth = 0.0;    // m, held
};

// A run as its picture shows it: convergence on the left, design space on the right.
struct RunFigure {
  std::vector<RunPass> passes;      // passes[p - 1]: pass p
  double startObjective = 0.0;      // pass 0: the objective at the start
  double startViolation = 0.0;      // and max(0, g_j) there
  double initialPenalty = 0.0;      // R before the first pass; a pass above its predecessor rose
  double violationTolerance = 0.0;  // ε1
  double directionTolerance = 0.0;  // ε2
  DesignSpaceGrid grid;
  std::vector<DesignPoint> path;  // the accepted designs in order
  DesignPoint start;
  DesignPoint final;
  std::string title;       // how the run came out; empty: "Convergence: N passes"
  std::string objectiveAxis = "objective (–)";  // what the objectives above are counted in
  std::string finalLabel;  // written beside the final design ("L 266 m, Cb 0.846"); or empty
};

// Why the record cannot be drawn (a grid of the wrong size, values not increasing, a
// non-finite number where one is needed), or empty.
std::string runFigureProblem(const RunFigure& figure);

// The gnuplot script of the figure, data included, for `terminal`.
std::string runFigureScript(const RunFigure& figure, const Terminal& terminal);

}  // namespace shipopt::detail

#endif  // SHIPOPT_PLOT_RUN_FIGURE_H_
