#include "plot/study_figure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "plot/axis_range.h"
#include "plot/contour.h"
#include "plot/figure_layout.h"
#include "plot/gnuplot_text.h"

namespace shipopt::detail {
namespace {

constexpr char kOptimumColour[] = "#1f77b4";
constexpr char kFailedColour[] = "#d62728";
constexpr char kImpossibleColour[] = "#555555";
// Point styles of the two ends without an optimum: apart in shape as well as colour.
constexpr char kFailedMark[] = "pt 2 ps 1.4 lw 2 lc rgb '#d62728'";
constexpr char kImpossibleMark[] = "pt 8 ps 1.3 lw 2 lc rgb '#555555'";
// Costs are drawn in millions of their currency units.
constexpr double kMillion = 1e6;
// Share of a small panel's height given to the band of cases without an optimum.
constexpr double kBandShare = 0.14;
// Tics on a small panel's value axis, about.
constexpr int kValueTics = 6;
// Optimal-length contours over the heat map, about this many.
constexpr int kLengthLevels = 7;
// Heat-map cells overlap their neighbours by this share of their size, so that antialiased
// edges leave no pale seams between them.
constexpr double kCellOverlap = 0.01;
// Multi-start panels number every start up to this many.
constexpr size_t kMaxNumberedStarts = 30;
// Tics across a small panel's parameter axis, at most.
constexpr int kSmallPanelTics = 4;

// Small panels and a key on two rows: three to a row for up to five panels, four for up to
// seven (when the installed power and the displacement vary too); three rows of three for
// eight (every quantity and the binding constraints).
PanelBox smallPanel(int index, int panels) {
  if (panels > 7) {
    // Rows far enough apart that a panel's title clears the tic labels and axis label above.
    const double tops[3] = {0.88, 0.585, 0.29};
    const double lefts[3] = {0.09, 0.415, 0.74};
    const double top = tops[index / 3], left = lefts[index % 3];
    return {left, left + 0.22, top - 0.16, top};
  }
  const double tops[2] = {0.86, 0.41};
  const double height = 0.3;
  const double top = tops[panels <= 5 ? index / 3 : index / 4];
  if (panels <= 5) {
    const double lefts[3] = {0.07, 0.395, 0.72};
    const double left = lefts[index % 3];
    return {left, left + 0.25, top - height, top};
  }
  const double lefts[4] = {0.08, 0.325, 0.57, 0.815};
  const double left = lefts[index % 4];
  return {left, left + 0.16, top - height, top};
}

// The building cost's axis, in millions of the cases' currency where they name one.
std::string costAxis(const std::string& currency) {
  if (currency.empty()) return "building cost (million currency units)";
  return "building cost (M " + currency + ")";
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

bool sameValue(double a, double b) {
  return std::fabs(a - b) <= kSameOptimumShare * std::max(std::fabs(a), std::fabs(b));
}

bool sameOptimum(const StudyDesign& a, const StudyDesign& b) {
  return sameValue(a.length, b.length) && sameValue(a.breadth, b.breadth) &&
         sameValue(a.depth, b.depth) && sameValue(a.blockCoefficient, b.blockCoefficient);
}

// "a, b and c`end`" on as many lines as it takes to keep each within kMaxFigureLineCharacters, a
// line breaking after a comma or before the "and".
std::vector<std::string> listLines(const std::vector<std::string>& items, const std::string& end) {
  std::vector<std::string> lines(1);
  for (size_t k = 0; k < items.size(); ++k) {
    const bool last = k + 1 == items.size();
    const bool beforeLast = k + 2 == items.size();
    const std::string item =
        (k > 0 && last ? "and " : "") + items[k] + (last ? end : beforeLast ? "" : ",");
    std::string& line = lines.back();
    if (!line.empty() && line.size() + 1 + item.size() > kMaxFigureLineCharacters) {
      lines.push_back(item);
    } else {
      line += (line.empty() ? "" : " ") + item;
    }
  }
  return lines;
}

// Text lines centred across the picture from `top` (screen height) down, one label each from
// label number `first`.
std::string centredLines(const std::vector<std::string>& lines, int first, double top,
                         double spacing, const std::string& font) {
  std::string s;
  for (size_t k = 0; k < lines.size(); ++k) {
    s += "set label " + std::to_string(first + static_cast<int>(k)) + " " +
         gnuplotString(lines[k]) + " at screen 0.5, screen " +
         gnuplotNumber(top - spacing * static_cast<double>(k)) + " center " + font + "\n";
  }
  return s;
}

// "13 cases, 2 impossible, 0 failed": both counts always, so that a reader sees none failed.
std::string endCounts(size_t cases, size_t impossible, size_t failed, const char* one = "case",
                      const char* many = "cases") {
  return countText(cases, one, many) + ", " + std::to_string(impossible) + " impossible, " +
         std::to_string(failed) + " failed";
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
  const std::string costLabel = costAxis(study.currency);
  const std::string costUnit =
      study.currency.empty() ? " million currency units" : " M " + study.currency;
  struct Quantity {
    const char* title;
    const char* label;
    double StudyCase::*value;
    double scale;      // the value is drawn divided by this: costs in millions
    const char* name;  // and its unit, in the title when it is one value throughout
    const char* unit;
  };
  const Quantity quantities[] = {
      {"Length", "length L (m)", &StudyCase::length, 1.0, "length L", " m"},
      {"Breadth", "breadth B (m)", &StudyCase::breadth, 1.0, "breadth B", " m"},
      {"Depth", "depth D (m)", &StudyCase::depth, 1.0, "depth D", " m"},
      {"Block coefficient", "block coefficient C_B (–)", &StudyCase::blockCoefficient, 1.0,
       "block coefficient C_B", ""},
      {"Building cost", costLabel.c_str(), &StudyCase::buildingCost, kMillion, "building cost",
       costUnit.c_str()},
      {"Installed power", "installed power P (kW)", &StudyCase::power, 1.0, "installed power P",
       " kW"},
      {"Displacement", "displacement Δ (t)", &StudyCase::displacement, 1.0, "displacement Δ",
       " t"},
  };
  std::vector<double> parameters;
  std::vector<std::vector<double>> impossible, failed;
  for (const StudyCase& c : cases) {
    parameters.push_back(c.parameter);
    if (c.end == CaseEnd::kImpossible) impossible.push_back({c.parameter});
    if (c.end == CaseEnd::kFailed) failed.push_back({c.parameter});
  }
  const bool band = !impossible.empty() || !failed.empty();
  // The quantities that vary get a panel; one value in every optimum is stated instead.
  std::vector<size_t> panels;
  std::vector<std::vector<double>> values(std::size(quantities));
  std::vector<std::string> constants;
  for (size_t q = 0; q < std::size(quantities); ++q) {
    for (const StudyCase& c : cases) {
      if (c.end == CaseEnd::kOptimum) values[q].push_back(c.*quantities[q].value / quantities[q].scale);
    }
    if (const std::optional<double> common = commonValue(values[q])) {
      constants.push_back(std::string(quantities[q].name) + " = " + shortNumber(*common) +
                          quantities[q].unit);
    } else {
      panels.push_back(q);
    }
  }
  std::string s = terminalCommands(terminal);
  s += "set multiplot\nset grid lc rgb '#e0e0e0'\nunset key\n";
  appendDataBlock(s, "impossible", impossible);
  appendDataBlock(s, "failed", failed);
  s += "set label 1 " +
       gnuplotString("Optimal design against " + study.parameter + ": " +
                     endCounts(cases.size(), impossible.size(), failed.size())) +
       " at screen 0.5, screen 0.965 center " + fontOf(terminal, kFontPoints + 2) + "\n";
  // Every optimum alike leaves no panel: the picture says so, a value a line, and has no key,
  // since nothing in it is drawn.
  if (panels.empty()) {
    std::vector<std::string> lines = {"Every optimum is the same:"};
    lines.insert(lines.end(), constants.begin(), constants.end());
    constexpr double kListTop = 0.72, kListSpacing = 0.06;
    s += centredLines(lines, 2, kListTop, kListSpacing, fontOf(terminal, kFontPoints + 2));
    s += "unset border\nunset tics\nunset grid\n" + setRange("x", {0, 1}) +
         setRange("y", {0, 1}) + "plot NaN notitle\nunset multiplot\n";
    return s;
  }
  // The constraints that bind in some optimum, one row each, marked at every case where they
  // do: a change of marks along the axis is a change of regime.
  std::vector<std::string> rows;
  for (const StudyCase& c : cases) {
    for (const std::string& name : c.binding) {
      if (std::find(rows.begin(), rows.end(), name) == rows.end()) rows.push_back(name);
    }
  }
  const int cells = static_cast<int>(panels.size() + (rows.empty() ? 0 : 1));
  // Under the title, broken into lines that the picture's width holds.
  std::vector<std::string> sameLines;
  if (!constants.empty()) sameLines = listLines(constants, " in every optimum");
  constexpr double kSameTop = 0.925, kSameSpacing = 0.03;
  s += centredLines(sameLines, 2, kSameTop + kSameSpacing * (sameLines.size() > 1 ? 0.5 : 0.0),
                    kSameSpacing, fontOf(terminal, kFontPoints));
  const AxisRange xAxis = linearRange(parameters);
  s += setRange("x", xAxis) + setTicStep("x", xAxis, kSmallPanelTics);
  for (size_t panel = 0; panel < panels.size(); ++panel) {
    const Quantity& quantity = quantities[panels[panel]];
    std::vector<std::vector<double>> optima;
    for (const StudyCase& c : cases) {
      if (c.end == CaseEnd::kOptimum) optima.push_back({c.parameter, c.*quantity.value / quantity.scale});
    }
    const AxisRange valueAxis = linearRange(values[panels[panel]]);
    const std::string name = "q" + std::to_string(panel + 1);
    appendDataBlock(s, name, optima);
    s += placePanel(smallPanel(static_cast<int>(panel), cells));
    s += title(quantity.title);
    s += axisLabel("x", study.parameter) + axisLabel("y", quantity.label);
    // Six digits: a displacement's 190000 t reads as such, not as 1.9e+05.
    s += "set format y '%.6g'\n";
    std::string plot = "plot $" + name + " using 1:2 with linespoints pt 7 ps 0.6 lw 1.5 lc rgb '" +
                       kOptimumColour + "'";
    if (!band) {
      s += setRange("y", valueAxis) + "set ytics autofreq\n";
    } else {
      // Cases without an optimum sit on a band below the values, at their parameter: they
      // have no value to be read on the axis, and where they stopped is no design.
      const double height = kBandShare / (1 - kBandShare) * (valueAxis.high - valueAxis.low);
      const double middle = valueAxis.low - height / 2;
      s += setRange("y", {valueAxis.low - height, valueAxis.high});
      const std::vector<double> tics = niceLevels(valueAxis.low, valueAxis.high, kValueTics);
      s += tics.size() >= 2 ? "set ytics " + gnuplotNumber(tics.front()) + ", " +
                                  gnuplotNumber(tics[1] - tics[0]) + ", " +
                                  gnuplotNumber(valueAxis.high) + "\n"
                            : "set ytics autofreq\n";
      s += "set object 1 rect from graph 0, graph 0 to graph 1, first " +
           gnuplotNumber(valueAxis.low) + " back fc rgb '#eeeeee' fs solid 1.0 noborder\n";
      if (!impossible.empty()) {
        plot += ", $impossible using 1:(" + gnuplotNumber(middle) + ") with points " +
                kImpossibleMark;
      }
      if (!failed.empty()) {
        plot += ", $failed using 1:(" + gnuplotNumber(middle) + ") with points " + kFailedMark;
      }
    }
    s += plot + "\n";
    if (panel == 0) {
      s += "unset label 1\n";
      for (size_t k = 0; k < sameLines.size(); ++k) {
        s += "unset label " + std::to_string(2 + k) + "\n";
      }
    }
  }
  if (!rows.empty()) {
    std::vector<std::vector<double>> marks;
    std::string tics;
    for (size_t k = 0; k < rows.size(); ++k) {
      tics += (k == 0 ? "" : ", ") + gnuplotString(rows[k]) + " " + std::to_string(k);
      for (const StudyCase& c : cases) {
        if (std::find(c.binding.begin(), c.binding.end(), rows[k]) != c.binding.end()) {
          marks.push_back({c.parameter, static_cast<double>(k)});
        }
      }
    }
    appendDataBlock(s, "binding", marks);
    s += placePanel(smallPanel(static_cast<int>(panels.size()), cells));
    s += "unset object 1\n" + title("Binding constraints");
    s += axisLabel("x", study.parameter) + "unset ylabel\n";
    s += setRange("y", {-0.6, static_cast<double>(rows.size()) - 0.4});
    s += "set ytics (" + tics + ")\nset grid noytics\n";
    s += "plot $binding using 1:2 with points pt 5 ps 0.9 lc rgb '" +
         std::string(kOptimumColour) + "'\n";
    s += "set grid ytics\nset ytics autofreq\nunset label 1\nunset label 2\n";
  }
  // The cell after the last panel holds the key alone.
  s += placePanel(smallPanel(cells, cells));
  // The title's labels went out with the first panel, or come with the key when there is none.
  s += "unset object 1\nunset title\nunset xlabel\nunset ylabel\n"
       "unset border\nunset tics\nunset grid\nset key center center box lc rgb '#cccccc' "
       "spacing 1.5\n";
  // Ranges of its own: gnuplot cannot autoscale a plot of NaN alone.
  s += setRange("x", {0, 1}) + setRange("y", {0, 1});
  s += "plot NaN with linespoints pt 7 ps 0.6 lw 1.5 lc rgb '" + std::string(kOptimumColour) +
       "' title 'optimum of a case'";
  if (!impossible.empty()) {
    s += ", NaN with points " + std::string(kImpossibleMark) + " title " +
         gnuplotString("impossible case (below the values)");
  }
  if (!failed.empty()) {
    s += ", NaN with points " + std::string(kFailedMark) + " title " +
         gnuplotString("failed case (below the values)");
  }
  s += "\nunset multiplot\n";
  return s;
}

// A regime of a two-parameter study: cells of optima next to each other that hold the same
// constraints, labelled at the cell nearest its middle with those that do not hold in every
// optimum of the study.
struct RegimeLabel {
  size_t i, k;  // the labelled cell
  std::string text;
};

std::vector<RegimeLabel> regimeLabels(const TwoParameterStudy& study, size_t nx, size_t ny) {
  const auto binds = [&](size_t cell) -> const std::vector<std::string>* {
    const GridCase& c = study.cases[cell];
    return c.end == CaseEnd::kOptimum && !c.binding.empty() ? &c.binding : nullptr;
  };
  // What every optimum holds says nothing of a regime.
  std::vector<std::string> everywhere;
  bool first = true;
  for (size_t cell = 0; cell < study.cases.size(); ++cell) {
    const std::vector<std::string>* b = binds(cell);
    if (b == nullptr) continue;
    if (first) {
      everywhere = *b;
      first = false;
    }
    std::vector<std::string> kept;
    for (const std::string& name : everywhere) {
      if (std::find(b->begin(), b->end(), name) != b->end()) kept.push_back(name);
    }
    everywhere = kept;
  }
  std::vector<RegimeLabel> labels;
  std::vector<bool> seen(study.cases.size(), false);
  for (size_t start = 0; start < study.cases.size(); ++start) {
    if (seen[start] || binds(start) == nullptr) continue;
    const std::vector<std::string>& set = *binds(start);
    std::vector<size_t> members{start};
    seen[start] = true;
    for (size_t m = 0; m < members.size(); ++m) {
      const size_t i = members[m] % nx, k = members[m] / nx;
      const size_t around[4][2] = {{i + 1, k}, {i - 1, k}, {i, k + 1}, {i, k - 1}};
      for (const auto& n : around) {
        // An index below 0 wraps to a large one and is left out with those past the grid.
        if (n[0] >= nx || n[1] >= ny) continue;
        const size_t cell = n[1] * nx + n[0];
        if (seen[cell] || binds(cell) == nullptr || *binds(cell) != set) continue;
        seen[cell] = true;
        members.push_back(cell);
      }
    }
    double ci = 0, ck = 0;
    for (size_t cell : members) {
      ci += static_cast<double>(cell % nx);
      ck += static_cast<double>(cell / nx);
    }
    ci /= static_cast<double>(members.size());
    ck /= static_cast<double>(members.size());
    size_t best = members.front();
    double nearest = INFINITY;
    for (size_t cell : members) {
      const double di = static_cast<double>(cell % nx) - ci, dk = static_cast<double>(cell / nx) - ck;
      if (di * di + dk * dk < nearest) {
        nearest = di * di + dk * dk;
        best = cell;
      }
    }
    std::string text;
    for (const std::string& name : set) {
      if (std::find(everywhere.begin(), everywhere.end(), name) != everywhere.end()) continue;
      text += (text.empty() ? "" : ", ") + name;
    }
    if (!text.empty()) labels.push_back({best % nx, best / nx, text});
  }
  return labels;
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
  std::vector<std::vector<double>> cells, failed, impossible;
  std::vector<double> costs, lengths;
  for (size_t k = 0; k < ny; ++k) {
    for (size_t i = 0; i < nx; ++i) {
      const GridCase& c = study.cases[k * nx + i];
      const double x = study.xValues[i], y = study.yValues[k];
      const bool optimum = c.end == CaseEnd::kOptimum;
      const bool drawn = optimum && std::isfinite(c.buildingCost);
      costs.push_back(drawn ? c.buildingCost / kMillion : NAN);
      lengths.push_back(optimum ? c.length : NAN);
      const double dx = kCellOverlap * (xe[i + 1] - xe[i]), dy = kCellOverlap * (ye[k + 1] - ye[k]);
      if (drawn) {
        cells.push_back(
            {x, y, xe[i] - dx, xe[i + 1] + dx, ye[k] - dy, ye[k + 1] + dy, costs.back()});
      }
      if (c.end == CaseEnd::kFailed) failed.push_back({x, y});
      if (c.end == CaseEnd::kImpossible) impossible.push_back({x, y});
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

  // Regimes: neighbouring optima that hold different constraints have a line between them.
  const auto optimumAt = [&](size_t i, size_t k) -> const GridCase* {
    const GridCase& c = study.cases[k * nx + i];
    return c.end == CaseEnd::kOptimum && !c.binding.empty() ? &c : nullptr;
  };
  std::vector<std::vector<double>> walls;
  for (size_t k = 0; k < ny; ++k) {
    for (size_t i = 0; i < nx; ++i) {
      const GridCase* here = optimumAt(i, k);
      if (here == nullptr) continue;
      const GridCase* right = i + 1 < nx ? optimumAt(i + 1, k) : nullptr;
      const GridCase* above = k + 1 < ny ? optimumAt(i, k + 1) : nullptr;
      if (right != nullptr && right->binding != here->binding) {
        walls.push_back({xe[i + 1], ye[k]});
        walls.push_back({xe[i + 1], ye[k + 1]});
        walls.push_back({});
      }
      if (above != nullptr && above->binding != here->binding) {
        walls.push_back({xe[i], ye[k + 1]});
        walls.push_back({xe[i + 1], ye[k + 1]});
        walls.push_back({});
      }
    }
  }
  const std::vector<RegimeLabel> regimes = walls.empty() ? std::vector<RegimeLabel>{}
                                                          : regimeLabels(study, nx, ny);

  std::string s = terminalCommands(terminal);
  appendDataBlock(s, "cells", cells);
  appendDataBlock(s, "walls", walls);
  appendDataBlock(s, "failed", failed);
  appendDataBlock(s, "impossible", impossible);
  appendDataBlock(s, "lengths", contourRows);
  s += placePanel(box);
  s += setRange("x", xAxis) + setRange("y", yAxis) + setRange("cb", linearRange(costs));
  s += setTicStep("x", xAxis, 8) + setTicStep("y", yAxis, 8);
  std::string heading = "Building cost over " + study.xParameter + " × " + study.yParameter;
  if (const std::optional<double> commonCost = commonValue(costs)) {
    heading += " (" + shortNumber(*commonCost) + " million everywhere)";
  }
  const std::string rest =
      (commonLength ? "optimal length L = " + shortNumber(*commonLength) + " m everywhere"
                    : std::string("optimal length as contours")) +
      "; " + endCounts(study.cases.size(), impossible.size(), failed.size());
  // Two lines when one would run past the picture's edge (long names, a cost everywhere).
  s += heading.size() + 2 + rest.size() <= kMaxPanelTitleCharacters
           ? title(heading + ", " + rest)
           : "set title " + gnuplotString(heading + ",") + " . \"\\n\" . " + gnuplotString(rest) +
                 "\n";
  s += axisLabel("x", study.xParameter) + axisLabel("y", study.yParameter);
  s += "set cblabel " + gnuplotString(costAxis(study.currency)) + " offset 2,0\n";
  s += "set format cb '%.4g'\nset colorbox user origin screen 0.83, screen 0.12 size screen "
       "0.025, screen 0.78\n";
  s += "set palette defined (0 '#440154', 1 '#3b528b', 2 '#21908d', 3 '#5dc962', 4 '#fde725')\n";
  for (size_t l = 0; l < lines.size(); ++l) {
    if (!spots[l].placed) continue;
    s += boxedLabel(l + 1, texts[l], spots[l].x, spots[l].y,
                    requests[l].halfWidth * (xAxis.high - xAxis.low),
                    requests[l].halfHeight * (yAxis.high - yAxis.low), "#000000", terminal);
  }
  for (size_t r = 0; r < regimes.size(); ++r) {
    const RegimeLabel& regime = regimes[r];
    s += boxedLabel(lines.size() + r + 1, regime.text, study.xValues[regime.i],
                    study.yValues[regime.k],
                    labelHalfWidth(regime.text, box, terminal) * (xAxis.high - xAxis.low),
                    labelHalfHeight(box, terminal) * (yAxis.high - yAxis.low), "#000000",
                    terminal);
  }
  // A key with nothing to show would be an empty box.
  s += commonLength && failed.empty() && impossible.empty() && walls.empty()
           ? "unset key\n"
           : "set key at screen 0.45, screen 0.035 center center horizontal box lc rgb "
             "'#cccccc'\n";
  const std::string contours = commonLength ? "notitle" : "title 'optimal length (m)'";
  s += "plot $cells using 1:2:3:4:5:6:7 with boxxyerror fs solid 1.0 noborder lc palette "
       "notitle, $lengths using 1:2 with lines lw 1.5 lc rgb '#000000' " +
       contours;
  if (!walls.empty()) {
    // Red, dashed: apart from the black contours on the map, and visible on the key's white.
    s += ", $walls using 1:2 with lines lw 2.5 dt 2 lc rgb '#e41a1c' title " +
         gnuplotString("regime boundary");
  }
  // An empty block would still take its place in the key.
  if (!failed.empty()) {
    s += ", $failed using 1:2 with points " + std::string(kFailedMark) + " title 'failed case'";
  }
  if (!impossible.empty()) {
    s += ", $impossible using 1:2 with points " + std::string(kImpossibleMark) +
         " title 'impossible case'";
  }
  s += "\n";
  return s;
}

std::string studyFigureScript(const MultiStartStudy& study, const Terminal& terminal) {
  std::vector<std::vector<double>> good, links, starts, finals, stoppedFailed, stoppedImpossible;
  std::vector<double> objectives, lengths, blocks;
  std::vector<StudyDesign> optima;  // one design of each distinct optimum
  std::string s = terminalCommands(terminal);
  s += "set multiplot\n";
  size_t failures = 0, impossibles = 0;
  const auto finite = [](const StudyDesign& d) {
    return std::isfinite(d.length) && std::isfinite(d.blockCoefficient);
  };
  for (size_t i = 0; i < study.starts.size(); ++i) {
    const StartOutcome& start = study.starts[i];
    // Numbered as the rows' `start` column counts them, from 0, so that a point in the
    // picture and its row carry the same number.
    const double number = static_cast<double>(i);
    const bool optimum = start.end == CaseEnd::kOptimum && std::isfinite(start.objective);
    if (finite(start.start)) {
      const std::vector<double> at = {start.start.length, start.start.blockCoefficient};
      (optimum ? starts : start.end == CaseEnd::kImpossible ? stoppedImpossible : stoppedFailed)
          .push_back(at);
      lengths.push_back(at[0]);
      blocks.push_back(at[1]);
    }
    if (optimum) {
      good.push_back({number, start.objective});
      objectives.push_back(start.objective);
      if (finite(start.final)) {
        finals.push_back({start.final.length, start.final.blockCoefficient});
        lengths.push_back(start.final.length);
        blocks.push_back(start.final.blockCoefficient);
        if (finite(start.start)) {
          links.push_back({start.start.length, start.start.blockCoefficient});
          links.push_back(finals.back());
          links.push_back({});
        }
        if (std::none_of(optima.begin(), optima.end(),
                         [&](const StudyDesign& o) { return sameOptimum(o, start.final); })) {
          optima.push_back(start.final);
        }
      }
    } else if (start.end == CaseEnd::kImpossible) {
      s += verticalMark(number, kImpossibleColour);
      ++impossibles;
    } else {
      s += verticalMark(number, kFailedColour);
      ++failures;
    }
  }
  std::string verdict = "no start finished";
  std::string bestLine;
  if (!objectives.empty()) {
    const auto [low, high] = std::minmax_element(objectives.begin(), objectives.end());
    verdict = countText(optima.size(), "distinct optimum", "distinct optima") + "; " +
              (*high == *low ? "all finished starts agree exactly"
                             : "final objectives spread over " + shortNumber(*high - *low) +
                                   " (" + percent((*high - *low) / std::fabs(*low)) +
                                   " of the best)");
    bestLine = ", " + gnuplotNumber(*low) + " with lines dt 2 lc rgb '#555555' title " +
               gnuplotString("best = " + shortNumber(*low));
  }
  appendDataBlock(s, "good", good);
  s += "set label 1 " +
       gnuplotString("Multi-start: " +
                     endCounts(study.starts.size(), impossibles, failures, "start", "starts") +
                     "; " + verdict) +
       " at screen 0.5, screen 0.955 center " + fontOf(terminal, kFontPoints + 1) + "\n";
  // Left: the final objective of each start.
  const AxisRange xAxis{-0.5, static_cast<double>(std::max<size_t>(study.starts.size(), 1)) - 0.5};
  s += placePanel({0.08, 0.47, 0.2, 0.88});
  s += setRange("x", xAxis) + setRange("y", linearRange(objectives));
  s += study.starts.size() <= kMaxNumberedStarts ? "set xtics 1\n" : setTicStep("x", xAxis, 10);
  s += "set grid lc rgb '#e0e0e0'\nset format y '%.10g'\n";
  s += title("Final objective of each start");
  s += axisLabel("x", "start") + axisLabel("y", "final objective (–)");
  s += "set key at screen 0.275, screen 0.05 center center horizontal box lc rgb '#cccccc'\n";
  s += "plot $good using 1:2 with points pt 7 ps 1.1 lc rgb '" + std::string(kOptimumColour) +
       "' title 'final objective'" + bestLine;
  if (failures > 0) {
    s += ", NaN with lines dt 2 lc rgb '" + std::string(kFailedColour) + "' title 'failed start'";
  }
  if (impossibles > 0) {
    s += ", NaN with lines dt 2 lc rgb '" + std::string(kImpossibleColour) +
         "' title 'impossible start'";
  }
  s += "\nunset arrow\nunset label 1\n";

  // Right: where each start came from and where it ended, over length × block coefficient as
  // a run's design space shows them; a faint line joins the two.
  appendDataBlock(s, "links", links);
  appendDataBlock(s, "starts", starts);
  appendDataBlock(s, "finals", finals);
  appendDataBlock(s, "stoppedFailed", stoppedFailed);
  appendDataBlock(s, "stoppedImpossible", stoppedImpossible);
  s += placePanel({0.57, 0.97, 0.2, 0.88});
  const AxisRange lengthAxis = linearRange(lengths), blockAxis = linearRange(blocks);
  s += setRange("x", lengthAxis) + setRange("y", blockAxis) + "set xtics autofreq\n";
  s += setTicStep("x", lengthAxis, 8);
  s += "set format y '%.3g'\n";
  s += title("Starts and where they ended");
  s += axisLabel("x", "length L (m)") + axisLabel("y", "block coefficient C_B (–)");
  s += "set key at screen 0.77, screen 0.05 center center horizontal box lc rgb '#cccccc'\n";
  s += "plot $links using 1:2 with lines lw 1 lc rgb '#b0b0b0' notitle, $starts using 1:2 with "
       "points pt 6 ps 1.1 lw 1.5 lc rgb '" +
       std::string(kOptimumColour) + "' title 'start', $finals using 1:2 with points pt 5 ps 1.4 " +
       "lc rgb '#e41a1c' title 'optimum'";
  if (!stoppedFailed.empty()) {
    s += ", $stoppedFailed using 1:2 with points " + std::string(kFailedMark) +
         " title 'failed start'";
  }
  if (!stoppedImpossible.empty()) {
    s += ", $stoppedImpossible using 1:2 with points " + std::string(kImpossibleMark) +
         " title 'impossible start'";
  }
  s += "\nunset multiplot\n";
  return s;
}

}  // namespace shipopt::detail
