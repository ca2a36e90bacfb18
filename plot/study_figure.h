#ifndef SHIPOPT_PLOT_STUDY_FIGURE_H_
#define SHIPOPT_PLOT_STUDY_FIGURE_H_

#include <string>
#include <vector>

#include "plot/terminal.h"

namespace shipopt {

// One case of a one-parameter study. A failed case may still carry the design it reached
// (drawn as a cross) or NaN.
struct StudyCase {
  double parameter = 0.0;
  bool failed = false;
  double length = 0.0;   // m
  double breadth = 0.0;  // m
  double depth = 0.0;    // m
  double blockCoefficient = 0.0;
  double buildingCost = 0.0;  // currency units
};

// The optimal design against one varied parameter, one small panel per design variable and
// one for the cost.
struct OneParameterStudy {
  std::string parameter;         // the varied item, as the user named it (an axis label)
  std::vector<StudyCase> cases;  // in any order
};

// One point of a two-parameter grid.
struct GridCase {
  bool failed = false;
  double buildingCost = 0.0;  // currency units
  double length = 0.0;        // m, the optimal length
};

// The building cost over a grid of two parameters, with the optimal length as contours.
struct TwoParameterStudy {
  std::string xParameter, yParameter;    // as the user named them
  std::vector<double> xValues, yValues;  // increasing, at least two each
  std::vector<GridCase> cases;  // cases[k * xValues.size() + i] at (xValues[i], yValues[k])
};

// The final objective of each start of a multi-start run.
struct StartOutcome {
  bool failed = false;
  double objective = 0.0;
};

struct MultiStartStudy {
  std::vector<StartOutcome> starts;  // starts[s]: start s, as the rows number them
};

// Why the record cannot be drawn, or empty.
std::string studyFigureProblem(const OneParameterStudy& study);
std::string studyFigureProblem(const TwoParameterStudy& study);
std::string studyFigureProblem(const MultiStartStudy& study);

// The gnuplot script of each kind of study, data included, for `terminal`.
std::string studyFigureScript(const OneParameterStudy& study, const Terminal& terminal);
std::string studyFigureScript(const TwoParameterStudy& study, const Terminal& terminal);
std::string studyFigureScript(const MultiStartStudy& study, const Terminal& terminal);

}  // namespace shipopt

#endif  // SHIPOPT_PLOT_STUDY_FIGURE_H_
