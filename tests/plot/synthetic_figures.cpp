/*
 * Fills plot figures with numbers from closed formulas, with no optimizer run, so the same
 * arguments give the same figure. The builders are independent and return their figures by value.
 * The run figure takes its grid and its passes' objectives from one formula, so contours and path
 * values describe the same surface. Failed and impossible cases are placed by index.
 */
#include "synthetic_figures.h"

#include <cmath>

namespace shipopt::detail {

using shipopt::detail::DesignPoint;
using shipopt::detail::GridConstraint;

namespace {

// At L = 284 and Cb = 0.80 the added terms vanish and the value is 3.69. The last term couples L
// and Cb; (252, 0.55) gives about 4.22.
double objective(double l, double cb) {
  return 3.69 + 0.4 * std::pow((l - 284) / 34, 2) + 3.0 * std::pow(cb - 0.80, 2) +
         0.002 * (284 - l) * (cb - 0.7);
}

}  // namespace

shipopt::detail::RunFigure syntheticRunFigure(int passes, int nl, int nc) {
  shipopt::detail::RunFigure figure;
  shipopt::detail::DesignSpaceGrid& grid = figure.grid;
  // Both counts must be at least 2, since a count of 1 divides 0.0 by zero and puts a NaN on the
  // axis.
  for (int i = 0; i < nl; ++i) grid.lengths.push_back(245.0 + 45.0 * i / (nl - 1));
  for (int k = 0; k < nc; ++k) grid.blockCoefficients.push_back(0.5 + 0.45 * k / (nc - 1));
  grid.constraints = {{"weight balance", {}, true},
                      {"fullness Cb B / L", {}},
                      {"freeboard", {}},
                      {"length <= 284", {}}};
  // Cb is the outer loop, so point (i, k) lands at index k * nl + i in the objective and in each
  // constraint's values; the five pushes must stay in step.
  for (double cb : grid.blockCoefficients) {
    for (double l : grid.lengths) {
      grid.objective.push_back(objective(l, cb));
      grid.constraints[0].values.push_back(0.66 + 0.004 * (284 - l) - cb);
      grid.constraints[1].values.push_back(cb * 45 / l - 0.152);
      // Zero on the parabola Cb = 0.92 - (L - 250)² / 9000, for example Cb = 0.82 at L = 280.
      grid.constraints[2].values.push_back(std::pow((l - 250) / 30, 2) + 10 * (cb - 0.9) - 0.2);
      grid.constraints[3].values.push_back(l - 284);
    }
  }
  grid.breadth = 45;
  grid.depth = 26;
  figure.startObjective = objective(252, 0.55);
  figure.startViolation = 0.2;
  figure.initialPenalty = 0.0;
  figure.violationTolerance = 1e-3;
  figure.directionTolerance = 1e-3;
  figure.start = {252, 0.55};
  figure.final = {284, 0.8023889};
  figure.path.push_back(figure.start);
  for (int p = 1; p <= passes; ++p) {
    const double fade = std::exp(-0.18 * p);
    shipopt::detail::RunPass pass;
    const DesignPoint at{284 - 32 * fade, 0.8023889 - 0.25 * fade * std::cos(0.4 * p)};
    // The path gets passes + 1 points and ends exactly on the final design, while the last pass's
    // own numbers still come from the decaying formula.
    figure.path.push_back(p == passes ? figure.final : at);
    pass.objective = objective(at.length, at.blockCoefficient);
    pass.maxViolation = p % 4 == 0 ? 0.0 : 0.3 * fade * fade;
    pass.directionLength = 2.0 * fade + 1e-4;
    pass.stepSize = std::pow(0.5, p % 3);
    pass.penalty = p < 5 ? 10.0 : p < 12 ? 40.0 : 95.0;
    figure.passes.push_back(pass);
  }
  return figure;
}

shipopt::detail::OneParameterStudy syntheticOneParameterStudy(int cases) {
  shipopt::detail::OneParameterStudy study;
  study.parameter = "requirements.deadweight (t)";
  for (int c = 0; c < cases; ++c) {
    shipopt::detail::StudyCase one;
    // A single case would divide by zero, so it takes the lower end, 150000.
    one.parameter = cases == 1 ? 150000.0 : 150000.0 + 40000.0 * c / (cases - 1);
    const double s = (one.parameter - 150000.0) / 40000.0;
    one.end = c % 7 == 3   ? shipopt::detail::CaseEnd::kFailed
              : c % 7 == 5 ? shipopt::detail::CaseEnd::kImpossible
                           : shipopt::detail::CaseEnd::kOptimum;
    // Grows until s = 0.625, a parameter of 175000, then stays at 284 as if held by the length
    // bound.
    one.length = 250 + 34 * std::min(1.0, 1.6 * s);
    one.breadth = 45;
    one.depth = 20 + 6 * s * s;
    one.blockCoefficient = 0.74 + 0.1 * s;
    one.buildingCost = 5.9e7 + 1.1e7 * s + 2e6 * s * s;
    one.displacement = 1.2 * one.parameter + 1.5e4 * s;
    one.power = 1.3e4 + 2.5e3 * s;
    // Indexes 10, 24 and so on also satisfy c % 7 == 3, so only failed cases lose their design;
    // cases 3 and 17 fail but keep theirs.
    if (c % 14 == 10) {
      one.length = one.breadth = one.depth = one.blockCoefficient = NAN;
      one.power = one.displacement = NAN;
    }
    if (one.end != shipopt::detail::CaseEnd::kOptimum && std::isnan(one.length)) one.buildingCost = NAN;
    study.cases.push_back(one);
  }
  return study;
}

shipopt::detail::TwoParameterStudy syntheticTwoParameterStudy() {
  shipopt::detail::TwoParameterStudy study;
  study.xParameter = "requirements.deadweight (t)";
  study.yParameter = "requirements.serviceSpeed (knots)";
  for (int i = 0; i < 9; ++i) study.xValues.push_back(150000.0 + 5000.0 * i);
  for (int k = 0; k < 7; ++k) study.yValues.push_back(12.0 + 0.5 * k);
  for (double v : study.yValues) {
    for (double w : study.xValues) {
      shipopt::detail::GridCase c;
      const double s = (w - 150000.0) / 40000.0, t = (v - 12.0) / 3.0;
      c.buildingCost = 5.6e7 + 1.0e7 * s + 0.8e7 * t * t;
      c.length = 250 + 30 * s + 8 * t - 4 * s * t;
      study.cases.push_back(c);
    }
  }
  // Cases are stored row by row, nine to each y value, so 6 * 9 + 4 is 15 knots at 170000 t.
  study.cases[6 * 9 + 4].end = shipopt::detail::CaseEnd::kFailed;
  study.cases[6 * 9 + 8].end = shipopt::detail::CaseEnd::kImpossible;
  study.cases[5 * 9 + 8].end = shipopt::detail::CaseEnd::kImpossible;
  return study;
}

shipopt::detail::MultiStartStudy syntheticMultiStartStudy() {
  shipopt::detail::MultiStartStudy study;
  for (int s = 0; s < 12; ++s) {
    shipopt::detail::StartOutcome start;
    start.objective = 3.6923072617 + 1e-10 * (s % 3);
    // 7 and 5 share no factor with 12, so each of the twelve L and Cb values occurs once, in
    // different orders; start 1 gets L ≈ 271.6 and Cb ≈ 0.68.
    start.start = {250 + 34.0 * ((s * 7) % 12) / 11, 45, 23, 0.5 + 0.4 * ((s * 5) % 12) / 11};
    start.final = {284 * (1 + 1e-9 * (s % 3)), 45, 26, 0.8023889};
    if (s == 4) {
      start.objective = 3.7410;
      start.final = {250, 45, 26, 0.75};
    }
    if (s == 8) start.end = shipopt::detail::CaseEnd::kFailed;
    if (s == 10) start.end = shipopt::detail::CaseEnd::kImpossible;
    study.starts.push_back(start);
  }
  return study;
}

}  // namespace shipopt::detail
