#ifndef SHIPOPT_PLOT_STUDY_FIGURE_H_
#define SHIPOPT_PLOT_STUDY_FIGURE_H_

#include <string>
#include <vector>

#include "plot/terminal.h"

namespace shipopt::detail {

// How a case of a study ended: with an optimum; proved impossible (no design meets the
// owner's requirements); or failed otherwise (refused, the search gave up, the iteration
// could not go on). Only an optimum is a design to read values off.
enum class CaseEnd { kOptimum, kImpossible, kFailed };

// One case of a one-parameter study. A case without an optimum may still carry the design it
// stopped at; the figure shows only where along the parameter it lies.
struct StudyCase {
  double parameter = 0.0;
  CaseEnd end = CaseEnd::kOptimum;
  double length = 0.0;   // m
  double breadth = 0.0;  // m
  double depth = 0.0;    // m
  double blockCoefficient = 0.0;
  double buildingCost = 0.0;  // currency units
  double power = 0.0;         // kW, installed
  double displacement = 0.0;  // t
  std::vector<std::string> binding;  // an optimum's binding constraints, a few words each
};

// The optimal design against one varied parameter, one small panel per design variable, one
// for the cost and one each for the installed power and the displacement, each quantity that
// has one value in every optimum named in the title instead; and where the optima name their
// binding constraints, a panel that marks which bind at each case, so that the regimes show.
struct OneParameterStudy {
  std::string parameter;         // the varied item, as the user named it (an axis label)
  std::vector<StudyCase> cases;  // in any order
  std::string currency;  // of the building cost; empty: not known
};

// One point of a two-parameter grid.
struct GridCase {
  CaseEnd end = CaseEnd::kOptimum;
  double buildingCost = 0.0;  // currency units
  double length = 0.0;        // m, the optimal length
  std::vector<std::string> binding;  // an optimum's binding constraints, a few words each
};

// The building cost over a grid of two parameters, with the optimal length as contours; where
// the optima name their binding constraints, lines between cells whose binding constraints
// differ part the regimes, each labelled with those that do not bind everywhere.
struct TwoParameterStudy {
  std::string xParameter, yParameter;    // as the user named them
  std::vector<double> xValues, yValues;  // increasing, at least two each
  std::vector<GridCase> cases;  // cases[k * xValues.size() + i] at (xValues[i], yValues[k])
  std::string currency;  // of the building cost; empty: not known
};

// A design as the multi-start figure keeps it.
struct StudyDesign {
  double length = 0.0;   // m
  double breadth = 0.0;  // m
  double depth = 0.0;    // m
  double blockCoefficient = 0.0;
};

// The start and the end of one start of a multi-start run.
struct StartOutcome {
  CaseEnd end = CaseEnd::kOptimum;
  double objective = 0.0;  // final
  StudyDesign start;       // NaN where the case had none (refused)
  StudyDesign final;
};

// Optima whose design variables agree to this share of their size are one optimum: starts of
// one case settle a few parts in ten million apart.
constexpr double kSameOptimumShare = 1e-6;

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

}  // namespace shipopt::detail

#endif  // SHIPOPT_PLOT_STUDY_FIGURE_H_
