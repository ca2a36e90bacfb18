#include "plot/study_figure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "plot/axis_range.h"
#include "plot/contour.h"
#include "plot/figure_layout.h"
#include "plot/gnuplot_text.h"

namespace shipopt {
namespace {

constexpr char kOptimumColour[] = "#1f77b4";
constexpr char kFailedColour[] = "#d62728";
// Optimal-length contours over the heat map, about this many.
constexpr int kLengthLevels = 7;
// Heat-map cells overlap their neighbours by this share of their size, so that antialiased
// edges leave no pale seams between them.
constexpr double kCellOverlap = 0.01;
// Multi-start panels number every start up to this many.
constexpr size_t kMaxNumberedStarts = 30;
// Tics across a small panel's parameter axis, at most.
constexpr int kSmallPanelTics = 4;

// Five small panels and a key, three per row.
PanelBox smallPanel(int index) {
  const double lefts[3] = {0.07, 0.395, 0.72};
  const double width = 0.25;
  const double tops[2] = {0.86, 0.41};
  const double height = 0.3;
  const double left = lefts[index % 3], top = tops[index / 3];
  return {left, left + width, top - height, top};
}

std::string title(const std::string& text) { return "set title " + gnuplotString(text) + "\n"; }
std::string axisLabel(const std::string& axis, const std::string& text) {
  return "set " + axis + "label " + gnuplotString(text) + "\n";
}

std::string percent(double share) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2g %%", 100 * share);
  return text;
}

std::string countText(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string studyFigureProblem(const OneParameterStudy& study) {
  for (const StudyCase& c : study.cases) {
    if (!std::isfinite(c.parameter)) return "a case's parameter value is not finite";
  }
  return "";
}

std::string studyFigureProblem(const TwoParameterStudy& study) {
  std::string why = gridAxisProblem(study.xValues, "the study's first parameter values");
  if (why.empty()) why = gridAxisProblem(study.yValues, "the study's second parameter values");
  if (!why.empty()) return why;
  if (study.cases.size() != study.xValues.size() * study.yValues.size()) {
    return "the study's grid has the wrong number of cases";
  }
  return "";
}

std::string studyFigureProblem(const MultiStartStudy&) { return ""; }

std::string studyFigureScript(const OneParameterStudy& study, const Terminal& terminal) {
  std::vector<StudyCase> cases = study.cases;
  std::stable_sort(cases.begin(), cases.end(), [](const StudyCase& a, const StudyCase& b) {
    return a.parameter < b.parameter;
  });
  struct Quantity {
    const char* title;
    const char* label;
    double StudyCase::*value;
  };
  const Quantity quantities[] = {
      {"Length", "length L (m)", &StudyCase::length},
      {"Breadth", "breadth B (m)", &StudyCase::breadth},
      {"Depth", "depth D (m)", &StudyCase::depth},
      {"Block coefficient", "block coefficient C_B (–)", &StudyCase::blockCoefficient},
      {"Building cost", "building cost (currency units)", &StudyCase::buildingCost},
  };
  std::vector<double> parameters;
  size_t failures = 0;
  for (const StudyCase& c : cases) {
    parameters.push_back(c.parameter);
    failures += c.failed;
  }
  std::string s = terminalCommands(terminal);
  s += "set multiplot\nset grid lc rgb '#e0e0e0'\nunset key\n";
  s += "set label 1 " +
       gnuplotString("Optimal design against " + study.parameter + ": " +
                     countText(cases.size(), "case", "cases") + ", " +
                     countText(failures, "failed", "failed")) +
       " at screen 0.5, screen 0.96 center " + fontOf(terminal, kFontPoints + 2) + "\n";
  const AxisRange xAxis = linearRange(parameters);
  s += setRange("x", xAxis) + setTicStep("x", xAxis, kSmallPanelTics);
  for (const StudyCase& c : cases) {
    if (c.failed) s += verticalMark(c.parameter, kFailedColour);
  }
  for (size_t q = 0; q < sizeof quantities / sizeof quantities[0]; ++q) {
    std::vector<std::vector<double>> good, bad;
    std::vector<double> values;
    for (const StudyCase& c : cases) {
      const double v = c.*quantities[q].value;
      if (c.failed && !std::isfinite(v)) continue;  // its dashed line alone marks it
      (c.failed ? bad : good).push_back({c.parameter, v});
      values.push_back(v);
    }
    const AxisRange yAxis = linearRange(values);
    const std::string name = "q" + std::to_string(q + 1);
    appendDataBlock(s, name + "good", good);
    appendDataBlock(s, name + "bad", bad);
    s += placePanel(smallPanel(static_cast<int>(q)));
    s += title(quantities[q].title) + setRange("y", yAxis);
    s += axisLabel("x", study.parameter) + axisLabel("y", quantities[q].label);
    s += "set format y '%.5g'\n";
    s += "plot $" + name + "good using 1:2 with linespoints pt 7 ps 0.6 lw 1.5 lc rgb '" +
         kOptimumColour + "', $" + name + "bad using 1:2 with points pt 2 ps 1.4 lw 2 lc rgb '" +
         kFailedColour + "'\n";
    s += "unset label 1\n";
  }
  // The sixth cell holds the key alone.
  s += placePanel(smallPanel(5));
  s += "unset arrow\nunset title\nunset xlabel\nunset ylabel\nunset border\nunset tics\n"
       "unset grid\nset key center center box lc rgb '#cccccc' spacing 1.5\n";
  s += "plot NaN with linespoints pt 7 ps 0.6 lw 1.5 lc rgb '" + std::string(kOptimumColour) +
       "' title 'optimum of a case', NaN with lines dt 2 lc rgb '" + kFailedColour +
       "' title 'failed case', NaN with points pt 2 ps 1.4 lw 2 lc rgb '" + kFailedColour +
       "' title 'where a failed case stopped'\n";
  s += "unset multiplot\n";
  return s;
}

std::string studyFigureScript(const TwoParameterStudy& study, const Terminal& terminal) {
  const size_t nx = study.xValues.size();
  const size_t ny = study.yValues.size();
  // Each case fills the cell up to halfway to its neighbours, so uneven grids show as they are.
  const auto edges = [](const std::vector<double>& v) {
    std::vector<double> e(v.size() + 1);
    e.front() = v.front() - (v[1] - v[0]) / 2;
    e.back() = v.back() + (v[v.size() - 1] - v[v.size() - 2]) / 2;
    for (size_t i = 1; i < v.size(); ++i) e[i] = (v[i - 1] + v[i]) / 2;
    return e;
  };
  const std::vector<double> xe = edges(study.xValues), ye = edges(study.yValues);
  std::vector<std::vector<double>> cells, failed;
  std::vector<double> costs, lengths;
  for (size_t k = 0; k < ny; ++k) {
    for (size_t i = 0; i < nx; ++i) {
      const GridCase& c = study.cases[k * nx + i];
      const double x = study.xValues[i], y = study.yValues[k];
      const bool drawn = !c.failed && std::isfinite(c.buildingCost);
      costs.push_back(drawn ? c.buildingCost : NAN);
      lengths.push_back(c.failed ? NAN : c.length);
      const double dx = kCellOverlap * (xe[i + 1] - xe[i]), dy = kCellOverlap * (ye[k + 1] - ye[k]);
      if (drawn) {
        cells.push_back(
            {x, y, xe[i] - dx, xe[i + 1] + dx, ye[k] - dy, ye[k + 1] + dy, c.buildingCost});
      }
      if (c.failed) failed.push_back({x, y});
    }
  }
  const PanelBox box{0.09, 0.8, 0.12, 0.9};
  const AxisRange xAxis{xe.front(), xe.back()}, yAxis{ye.front(), ye.back()};
  // A length common to every case has no contours worth drawing, only lines through the
  // optimizer's round-off; the title states it instead.
  const std::optional<double> commonLength = commonValue(lengths);
  const AxisRange lengthSpan = linearRange(lengths);
  const std::vector<double> levels =
      commonLength ? std::vector<double>{}
                   : niceLevels(lengthSpan.low, lengthSpan.high, kLengthLevels);
  std::vector<std::vector<Segment>> lines;
  std::vector<std::string> texts;
  for (double level : levels) {
    // Lengths within round-off of the level count as on it, so that a stretch of cases at
    // one length (its bound, say) gets its rim drawn and not the noise inside it.
    std::vector<double> snapped = lengths;
    for (double& v : snapped) {
      if (sameWithinRoundOff(v, level)) v = level;
    }
    lines.push_back(levelSegments({study.xValues, study.yValues, snapped}, level));
    texts.push_back("L = " + shortNumber(level) + " m");
  }
  std::vector<LabelRequest> requests;
  std::vector<std::vector<double>> contourRows;
  for (size_t l = 0; l < lines.size(); ++l) {
    requests.push_back({&lines[l], labelHalfWidth(texts[l], box, terminal),
                        labelHalfHeight(box, terminal), false});
    for (const Segment& seg : lines[l]) {
      contourRows.push_back({seg.x0, seg.y0});
      contourRows.push_back({seg.x1, seg.y1});
      contourRows.push_back({});
    }
  }
  const std::vector<LabelSpot> spots = placeLabels(requests, xAxis, yAxis);

  std::string s = terminalCommands(terminal);
  appendDataBlock(s, "cells", cells);
  appendDataBlock(s, "failed", failed);
  appendDataBlock(s, "lengths", contourRows);
  s += placePanel(box);
  s += setRange("x", xAxis) + setRange("y", yAxis) + setRange("cb", linearRange(costs));
  s += setTicStep("x", xAxis, 8) + setTicStep("y", yAxis, 8);
  std::string heading = "Building cost over " + study.xParameter + " × " + study.yParameter;
  if (const std::optional<double> commonCost = commonValue(costs)) {
    heading += " (" + shortNumber(*commonCost) + " everywhere)";
  }
  heading += commonLength ? ", optimal length L = " + shortNumber(*commonLength) + " m everywhere"
                          : ", optimal length as contours";
  s += title(heading);
  s += axisLabel("x", study.xParameter) + axisLabel("y", study.yParameter);
  s += "set cblabel " + gnuplotString("building cost (currency units)") + " offset 2,0\n";
  s += "set format cb '%.4g'\nset colorbox user origin screen 0.83, screen 0.12 size screen "
       "0.025, screen 0.78\n";
  s += "set palette defined (0 '#440154', 1 '#3b528b', 2 '#21908d', 3 '#5dc962', 4 '#fde725')\n";
  for (size_t l = 0; l < lines.size(); ++l) {
    if (!spots[l].placed) continue;
    s += boxedLabel(l + 1, texts[l], spots[l].x, spots[l].y,
                    requests[l].halfWidth * (xAxis.high - xAxis.low),
                    requests[l].halfHeight * (yAxis.high - yAxis.low), "#000000", terminal);
  }
  // gnuplot leaves an empty data block out of the key, so a key with nothing to show is an
  // empty box.
  s += commonLength && failed.empty()
           ? "unset key\n"
           : "set key at screen 0.45, screen 0.035 center center horizontal box lc rgb "
             "'#cccccc'\n";
  const std::string contours = commonLength ? "notitle" : "title 'optimal length (m)'";
  s += "plot $cells using 1:2:3:4:5:6:7 with boxxyerror fs solid 1.0 noborder lc palette "
       "notitle, $lengths using 1:2 with lines lw 1.5 lc rgb '#000000' " +
       contours + ", $failed using 1:2 with points pt 2 ps 1.4 lw 2 lc rgb '" +
       std::string(kFailedColour) + "' title 'failed case'\n";
  return s;
}

std::string studyFigureScript(const MultiStartStudy& study, const Terminal& terminal) {
  std::vector<std::vector<double>> good;
  std::vector<double> objectives;
  std::string s = terminalCommands(terminal);
  size_t failures = 0;
  for (size_t i = 0; i < study.starts.size(); ++i) {
    const StartOutcome& start = study.starts[i];
    // Numbered as the rows' `start` column counts them, from 0, so that a point in the
    // picture and its row carry the same number.
    const double number = static_cast<double>(i);
    if (!start.failed && std::isfinite(start.objective)) {
      good.push_back({number, start.objective});
      objectives.push_back(start.objective);
    } else {
      s += verticalMark(number, kFailedColour);
      ++failures;
    }
  }
  std::string verdict = "no start finished";
  std::string bestLine;
  if (!objectives.empty()) {
    const auto [low, high] = std::minmax_element(objectives.begin(), objectives.end());
    verdict = *high == *low ? "all finished starts agree exactly"
                            : "final objectives spread over " + shortNumber(*high - *low) + " (" +
                                  percent((*high - *low) / std::fabs(*low)) + " of the best)";
    bestLine = ", " + gnuplotNumber(*low) + " with lines dt 2 lc rgb '#555555' title " +
               gnuplotString("best = " + shortNumber(*low));
  }
  appendDataBlock(s, "good", good);
  const AxisRange xAxis{-0.5, static_cast<double>(std::max<size_t>(study.starts.size(), 1)) - 0.5};
  s += placePanel({0.1, 0.96, 0.18, 0.88});
  s += setRange("x", xAxis) + setRange("y", linearRange(objectives));
  s += study.starts.size() <= kMaxNumberedStarts ? "set xtics 1\n" : setTicStep("x", xAxis, 10);
  s += "set grid lc rgb '#e0e0e0'\nset format y '%.10g'\n";
  s += title("Multi-start: " + countText(study.starts.size(), "start", "starts") + ", " +
             countText(failures, "failed", "failed") + "; " + verdict);
  s += axisLabel("x", "start") + axisLabel("y", "final objective (–)");
  s += "set key at screen 0.53, screen 0.04 center center horizontal box lc rgb '#cccccc'\n";
  s += "plot $good using 1:2 with points pt 7 ps 1.1 lc rgb '" + std::string(kOptimumColour) +
       "' title 'final objective'" + bestLine + ", NaN with lines dt 2 lc rgb '" + kFailedColour +
       "' title 'failed start'\n";
  return s;
}

}  // namespace shipopt
