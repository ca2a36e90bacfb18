#include "plot/run_figure.h"

#include <algorithm>
#include <cmath>

#include "plot/axis_range.h"
#include "plot/contour.h"
#include "plot/figure_layout.h"
#include "plot/gnuplot_text.h"

namespace shipopt::detail {
namespace {

// The convergence strips on the left (room for the step size's y2 axis on their right), the
// design space on the right with its key below.
constexpr double kConvergenceLeft = 0.075, kConvergenceRight = 0.42;
constexpr double kConvergenceTop = 0.93, kConvergenceBottom = 0.09, kStripGap = 0.02;
constexpr PanelBox kDesignBox = {0.56, 0.975, 0.2, 0.93};
constexpr int kStrips = 3;
// Room after the last pass, as a share of the passes.
constexpr double kPassAxisMargin = 0.03;
// Above this many passes the points would merge into a line anyway.
constexpr size_t kMaxMarkedPasses = 60;
// Fewer passes than this get a tic at each one.
constexpr double kWholePassTics = 10;
// Up to this many distinct penalties are each a tic of their own.
constexpr size_t kMaxPenaltyTics = 6;
// Tics nearer than this share of the penalty axis's height would overlap their labels.
constexpr double kMinPenaltyTicGap = 0.08;
// Objective contours, about this many.
constexpr int kObjectiveLevels = 9;
// The infeasible sides are shaded on a raster of this many samples each way, interpolated
// from the grid; gnuplot's time grows with the pixels faster than the picture gains.
constexpr int kShadeSamples = 91;
// Opacity of the shading: where one side is infeasible, and added per further constraint.
constexpr int kShadeAlpha = 56, kShadeAlphaEach = 28;  // of 255
// Share of each strip's height kept free above the curves for its key.
constexpr double kKeyRoom = 0.22, kTallKeyRoom = 0.32;

constexpr char kObjectiveColour[] = "#1f77b4";
constexpr char kViolationColour[] = "#d62728";
constexpr char kDirectionColour[] = "#2ca02c";
constexpr char kStepColour[] = "#9467bd";
constexpr char kPenaltyColour[] = "#ff7f0e";
constexpr char kContourColour[] = "#9a9a9a";
constexpr char kPathColour[] = "#000000";

bool finite(const DesignPoint& p) {
  return std::isfinite(p.length) && std::isfinite(p.blockCoefficient);
}

// The penalty axis: its few distinct values as tics, since a penalty that rose once or never
// spans less than a decade and would get no decade tic; many values get the decades. Values
// closer on the axis than a label's height would print over each other (a penalty nudged from
// 2.798 to 2.894 by a quasi-Newton step): the later, larger one, which the run ended with,
// keeps its tic.
std::string penaltyTics(const std::vector<double>& penalties, AxisRange range) {
  std::vector<double> values;
  for (double p : penalties) {
    if (p > 0.0 && std::isfinite(p) && std::find(values.begin(), values.end(), p) == values.end()) {
      values.push_back(p);
    }
  }
  if (values.empty() || values.size() > kMaxPenaltyTics) return "set y2tics\n";
  std::sort(values.begin(), values.end());
  const double span = std::log(range.high / range.low);
  std::vector<double> kept;
  for (auto v = values.rbegin(); v != values.rend(); ++v) {
    if (kept.empty() || std::log(kept.back() / *v) >= kMinPenaltyTicGap * span) kept.push_back(*v);
  }
  std::string s = "set y2tics (";
  for (size_t k = kept.size(); k-- > 0;) {
    s += (k + 1 < kept.size() ? ", " : "") + gnuplotString(shortNumber(kept[k])) + " " +
         gnuplotNumber(kept[k]);
  }
  return s + ")\n";
}

// The start, pass 0, as an open circle at `using` of $passes, as the design space marks it.
std::string startMark(const std::string& columns) {
  return "$passes every ::0::0 using " + columns + " with points pt 6 ps 1.4 lw 1.5 lc rgb '" +
         kPathColour + "'";
}

PanelBox strip(int index) {  // 0 at the top
  const double height =
      (kConvergenceTop - kConvergenceBottom - (kStrips - 1) * kStripGap) / kStrips;
  const double top = kConvergenceTop - index * (height + kStripGap);
  return {kConvergenceLeft, kConvergenceRight, top - height, top};
}

std::string convergencePanel(const RunFigure& figure) {
  const std::vector<RunPass>& passes = figure.passes;
  std::vector<std::vector<double>> rows, zeros, rises;
  std::vector<double> objectives, logValues, steps, penalties;
  // Pass 0, the start: a run that starts infeasible may trade objective for feasibility, and
  // without its start would seem to get worse. It has no direction and no step yet.
  rows.push_back({0.0, figure.startObjective, figure.startViolation, NAN, NAN,
                  figure.initialPenalty});
  objectives.push_back(figure.startObjective);
  logValues.push_back(figure.startViolation);
  penalties.push_back(figure.initialPenalty);
  double previous = figure.initialPenalty;
  for (size_t p = 0; p < passes.size(); ++p) {
    const RunPass& pass = passes[p];
    const double number = static_cast<double>(p + 1);
    rows.push_back({number, pass.objective, pass.maxViolation, pass.directionLength, pass.stepSize,
                    pass.penalty});
    objectives.push_back(pass.objective);
    logValues.push_back(pass.maxViolation);
    logValues.push_back(pass.directionLength);
    steps.push_back(pass.stepSize);
    penalties.push_back(pass.penalty);
    if (pass.penalty > previous) rises.push_back({number});
    previous = pass.penalty;
  }
  logValues.push_back(figure.violationTolerance);
  logValues.push_back(figure.directionTolerance);
  AxisRange logAxis = logRange(logValues);
  // A log axis has no 0: a feasible pass is drawn on the axis's floor, with its own marker.
  for (const std::vector<double>& row : rows) {
    if (row[2] <= 0.0) zeros.push_back({row[0], logAxis.low * 1.05});
  }
  // From 0, the start, to a little past the last pass.
  const double last = static_cast<double>(std::max<size_t>(passes.size(), 1));
  const AxisRange passAxis{0.0, last + std::max(0.5, kPassAxisMargin * last)};

  std::string s;
  appendDataBlock(s, "passes", rows);
  appendDataBlock(s, "zeros", zeros);
  const std::string style = passes.size() > kMaxMarkedPasses ? "lines" : "linespoints pt 7 ps 0.5";
  for (const std::vector<double>& rise : rises) s += verticalMark(rise[0], kPenaltyColour);
  // gnuplot sizes key entries by bytes, too wide for UTF-8 titles: narrowed, two share a row.
  s += "set key inside top center horizontal samplen 2 width -2\n";
  s += setRange("x", passAxis);
  // Passes are whole numbers: no tic between two of them.
  if (last < kWholePassTics) s += "set xtics 1\n";
  s += "set format x ''\nunset xlabel\n";

  s += placePanel(strip(0));
  s += "set title " +
       gnuplotString(!figure.title.empty()
                         ? figure.title
                         : "Convergence: " + std::to_string(passes.size()) +
                               (passes.size() == 1 ? " pass" : " passes")) +
       "\n";
  s += setRange("y", withHeadroom(linearRange(objectives), kKeyRoom, false));
  s += "set ylabel " + gnuplotString(figure.objectiveAxis) + "\n";
  s += "plot $passes using 1:2 with " + style + " lw 1.5 lc rgb '" + kObjectiveColour +
       "' title 'objective', " + startMark("1:2") + " title 'start'";
  if (!rises.empty()) {
    s += ", NaN with lines dt 2 lc rgb '" + std::string(kPenaltyColour) + "' title 'penalty rose'";
  }
  s += "\nunset title\n";

  s += placePanel(strip(1));
  s += "set logscale y\nset format y '%.0e'\n" +
       setRange("y", withHeadroom(logAxis, kTallKeyRoom, true));
  s += "set ylabel " + gnuplotString("violation, ‖d‖ (log)") + "\n";
  s += "plot $passes using 1:($3 > 0 ? $3 : NaN) with " + style + " lw 1.5 lc rgb '" +
       kViolationColour + "' title 'largest violation', " +
       gnuplotNumber(figure.violationTolerance) + " with lines dt 2 lw 1.5 lc rgb '" +
       kViolationColour + "' title " +
       gnuplotString("ε1 = " + shortNumber(figure.violationTolerance)) +
       ", " + startMark("1:($3 > 0 ? $3 : NaN)") + " notitle, $passes using 1:4 with " + style + " lw 1.5 lc rgb '" +
       kDirectionColour + "' title " +
       gnuplotString("direction length ‖d‖") + ", " + gnuplotNumber(figure.directionTolerance) +
       " with lines dt 2 lw 1.5 lc rgb '" + kDirectionColour + "' title " +
       gnuplotString("ε2 = " + shortNumber(figure.directionTolerance));
  if (!zeros.empty()) {
    s += ", $zeros using 1:2 with points pt 11 ps 0.8 lc rgb '" + std::string(kViolationColour) +
         "' title 'no violation (0)'";
  }
  s += "\n";

  s += placePanel(strip(2));
  // Step sizes are halvings of 1: as powers of 2 their tics stay short.
  s += "set logscale y 2\nset format y '2^%L'\n" +
       setRange("y", withHeadroom(logRange(steps), kKeyRoom, true));
  const AxisRange penaltyRange = withHeadroom(logRange(penalties), kKeyRoom, true);
  s += "set logscale y2\nset format y2 '%.0e'\nset ytics nomirror\n" +
       penaltyTics(penalties, penaltyRange) + setRange("y2", penaltyRange);
  s += "set ylabel " + gnuplotString("step size t (log)") + "\n";
  s += "set y2label " + gnuplotString("penalty R (log)") + "\n";
  s += "set xlabel 'pass'\nset format x '%g'\n";
  s += "plot $passes using 1:($5 > 0 ? $5 : NaN) with " + style + " lw 1.5 lc rgb '" + kStepColour +
       "' title 'step size', $passes using 1:($6 > 0 ? $6 : NaN) axes x1y2 with " +
       "steps lw 1.5 lc rgb '" + kPenaltyColour + "' title 'penalty'\n";
  s += "unset logscale\nunset y2tics\nunset y2label\nset ytics mirror\nunset arrow\nset xtics "
       "autofreq\n";
  s += "set format x '%g'\nset format y '%g'\n";
  return s;
}

// The infeasible sides as an image: a matrix of small integers, one per sample, each naming
// the set of constraints infeasible there; arrays turn a set into the average colour of its
// constraints and an opacity that grows with their number. Integers keep the script small.
std::string shading(const DesignSpaceGrid& grid) {
  const double x0 = grid.lengths.front(), x1 = grid.lengths.back();
  const double y0 = grid.blockCoefficients.front(), y1 = grid.blockCoefficients.back();
  std::vector<std::vector<bool>> sets = {{}};  // sets[0]: feasible, drawn transparent
  std::string matrix = "$shade << EOD\n";
  std::vector<bool> infeasible(grid.constraints.size());
  for (int k = 0; k < kShadeSamples; ++k) {
    const double y = y0 + (y1 - y0) * k / (kShadeSamples - 1);
    for (int i = 0; i < kShadeSamples; ++i) {
      const double x = x0 + (x1 - x0) * i / (kShadeSamples - 1);
      bool any = false;
      for (size_t j = 0; j < grid.constraints.size(); ++j) {
        // An equality has no feasible side to leave clear: it is drawn as its curve alone.
        if (grid.constraints[j].equality) continue;
        const GridField field{grid.lengths, grid.blockCoefficients, grid.constraints[j].values};
        infeasible[j] = interpolate(field, x, y) > 0.0;
        any = any || infeasible[j];
      }
      size_t index = 0;
      if (any) {
        index = std::find(sets.begin(), sets.end(), infeasible) - sets.begin();
        if (index == sets.size()) sets.push_back(infeasible);
      }
      if (i > 0) matrix += ' ';
      matrix += std::to_string(index);
    }
    matrix += '\n';
  }
  matrix += "EOD\n";
  std::string channels[4];
  for (size_t set = 0; set < sets.size(); ++set) {
    int sum[3] = {0, 0, 0}, count = 0;
    for (size_t j = 0; j < sets[set].size(); ++j) {
      if (!sets[set][j]) continue;
      int rgb[3];
      colourComponents(seriesColour(j), rgb);
      for (int c = 0; c < 3; ++c) sum[c] += rgb[c];
      ++count;
    }
    const int alpha = count == 0 ? 0 : std::min(255, kShadeAlpha + kShadeAlphaEach * (count - 1));
    for (int c = 0; c < 4; ++c) {
      if (set > 0) channels[c] += ",";
      channels[c] += std::to_string(c == 3 ? alpha : count == 0 ? 255 : sum[c] / count);
    }
  }
  const char* names[4] = {"shadeR", "shadeG", "shadeB", "shadeA"};
  std::string s;
  for (int c = 0; c < 4; ++c) {
    s += "array " + std::string(names[c]) + "[" + std::to_string(sets.size()) + "] = [" +
         channels[c] + "]\n";
  }
  return s + matrix;
}

std::vector<std::vector<double>> segmentRows(const std::vector<Segment>& segments) {
  std::vector<std::vector<double>> rows;
  for (const Segment& s : segments) {
    rows.push_back({s.x0, s.y0});
    rows.push_back({s.x1, s.y1});
    rows.push_back({});
  }
  return rows;
}

// Whether every inequality of the grid holds at (x, y).
bool inequalitiesHold(const DesignSpaceGrid& grid, double x, double y) {
  for (const GridConstraint& c : grid.constraints) {
    if (c.equality) continue;
    if (!(interpolate({grid.lengths, grid.blockCoefficients, c.values}, x, y) <= 0.0)) {
      return false;
    }
  }
  return true;
}

// An equality's curve cut into the part where every inequality holds, the designs the problem
// allows, and the rest. Each piece is judged at the middles of its eighths, finer than a cell
// of the grid, and runs of eighths alike stay one piece.
void splitByFeasibility(const DesignSpaceGrid& grid, const std::vector<Segment>& curve,
                        std::vector<Segment>& feasible, std::vector<Segment>& rest) {
  constexpr int kParts = 8;
  for (const Segment& piece : curve) {
    const auto at = [&](double t, double& x, double& y) {
      x = piece.x0 + t * (piece.x1 - piece.x0);
      y = piece.y0 + t * (piece.y1 - piece.y0);
    };
    int from = 0;
    bool holds = false;
    for (int k = 0; k <= kParts; ++k) {
      bool here = holds;
      if (k < kParts) {
        double x, y;
        at((k + 0.5) / kParts, x, y);
        here = inequalitiesHold(grid, x, y);
      }
      if (k == 0) {
        holds = here;
        continue;
      }
      if (here == holds && k < kParts) continue;
      Segment part;
      at(static_cast<double>(from) / kParts, part.x0, part.y0);
      at(static_cast<double>(k) / kParts, part.x1, part.y1);
      (holds ? feasible : rest).push_back(part);
      from = k;
      holds = here;
    }
  }
}

// The pieces joined end to end into lines, one row per point and an empty row between lines,
// so that a wide line has no notches where its pieces meet. Ends within `tolerance` of each
// other meet: two cells compute their common crossing from opposite corners.
std::vector<std::vector<double>> chainedRows(std::vector<Segment> pieces, double dx, double dy) {
  const auto meets = [&](double x0, double y0, double x1, double y1) {
    return std::fabs(x0 - x1) <= dx && std::fabs(y0 - y1) <= dy;
  };
  std::vector<std::vector<double>> rows;
  std::vector<bool> used(pieces.size(), false);
  for (size_t first = 0; first < pieces.size(); ++first) {
    if (used[first]) continue;
    used[first] = true;
    std::vector<std::pair<double, double>> line = {{pieces[first].x0, pieces[first].y0},
                                                   {pieces[first].x1, pieces[first].y1}};
    for (bool grown = true; grown;) {
      grown = false;
      for (size_t k = 0; k < pieces.size(); ++k) {
        if (used[k]) continue;
        const Segment& p = pieces[k];
        const auto [tx, ty] = line.back();
        const auto [hx, hy] = line.front();
        if (meets(p.x0, p.y0, tx, ty)) {
          line.push_back({p.x1, p.y1});
        } else if (meets(p.x1, p.y1, tx, ty)) {
          line.push_back({p.x0, p.y0});
        } else if (meets(p.x1, p.y1, hx, hy)) {
          line.insert(line.begin(), {p.x0, p.y0});
        } else if (meets(p.x0, p.y0, hx, hy)) {
          line.insert(line.begin(), {p.x1, p.y1});
        } else {
          continue;
        }
        used[k] = true;
        grown = true;
      }
    }
    for (const auto& [x, y] : line) rows.push_back({x, y});
    rows.push_back({});
  }
  return rows;
}

std::string designSpacePanel(const RunFigure& figure, const Terminal& terminal) {
  const DesignSpaceGrid& grid = figure.grid;
  const AxisRange xAxis{grid.lengths.front(), grid.lengths.back()};
  const AxisRange yAxis{grid.blockCoefficients.front(), grid.blockCoefficients.back()};
  std::string s;
  s += shading(grid);

  const GridField objective{grid.lengths, grid.blockCoefficients, grid.objective};
  AxisRange objectiveSpan = linearRange(grid.objective);
  std::vector<double> levels = niceLevels(objectiveSpan.low, objectiveSpan.high, kObjectiveLevels);
  std::vector<std::vector<Segment>> lines;
  std::vector<std::string> texts;
  // An equality's label goes on its feasible part, where a design may lie, when it has one.
  std::vector<std::vector<Segment>> rests(grid.constraints.size());
  std::vector<bool> feasibleParts(grid.constraints.size(), false);
  for (size_t j = 0; j < grid.constraints.size(); ++j) {
    const GridConstraint& constraint = grid.constraints[j];
    lines.push_back(levelSegments({grid.lengths, grid.blockCoefficients, constraint.values}, 0.0));
    texts.push_back(constraint.name);
    if (constraint.equality) {
      std::vector<Segment> feasible;
      splitByFeasibility(grid, lines.back(), feasible, rests[j]);
      feasibleParts[j] = !feasible.empty();
      if (feasibleParts[j]) lines.back() = std::move(feasible);
    }
  }
  std::vector<Segment> objectiveSegments;
  for (double level : levels) {
    lines.push_back(levelSegments(objective, level));
    texts.push_back(shortNumber(level));
    objectiveSegments.insert(objectiveSegments.end(), lines.back().begin(), lines.back().end());
  }
  appendDataBlock(s, "objective", segmentRows(objectiveSegments));
  std::vector<LabelRequest> requests;
  for (size_t l = 0; l < lines.size(); ++l) {
    const bool isConstraint = l < grid.constraints.size();
    requests.push_back({&lines[l], labelHalfWidth(texts[l], kDesignBox, terminal),
                        labelHalfHeight(kDesignBox, terminal), isConstraint, isConstraint});
  }
  // Labels keep clear of the path and its two ends, which they would otherwise hide.
  std::vector<Segment> pathPieces;
  for (size_t p = 0; p + 1 < figure.path.size(); ++p) {
    pathPieces.push_back({figure.path[p].length, figure.path[p].blockCoefficient,
                          figure.path[p + 1].length, figure.path[p + 1].blockCoefficient});
  }
  for (const DesignPoint& end : {figure.start, figure.final}) {
    pathPieces.push_back({end.length, end.blockCoefficient, end.length, end.blockCoefficient});
  }
  const std::vector<LabelSpot> spots = placeLabels(requests, xAxis, yAxis, pathPieces);
  for (size_t l = 0; l < lines.size(); ++l) {
    if (!spots[l].placed) continue;
    const bool isConstraint = l < grid.constraints.size();
    s += boxedLabel(l + 1, texts[l], spots[l].x, spots[l].y,
                    requests[l].halfWidth * (xAxis.high - xAxis.low),
                    requests[l].halfHeight * (yAxis.high - yAxis.low),
                    isConstraint ? seriesColour(l) : kContourColour, terminal);
  }
  // Numbered after the boundaries' labels, which it must not replace.
  if (!figure.finalLabel.empty()) {
    s += "set label " + std::to_string(lines.size() + 1) + " " + gnuplotString(figure.finalLabel) +
         " at " + gnuplotNumber(figure.final.length) + ", " +
         gnuplotNumber(figure.final.blockCoefficient) +
         // Toward the panel's middle, so that an optimum on a bound keeps its label inside.
         (figure.final.length > (xAxis.low + xAxis.high) / 2 ? " right offset -1.2, 1.2"
                                                              : " left offset 1.2, 1.2") +
         " front textcolor rgb '#e41a1c'\n";
  }
  // Ends closer than a millionth of the window are one point.
  const double meetX = 1e-6 * (xAxis.high - xAxis.low), meetY = 1e-6 * (yAxis.high - yAxis.low);
  for (size_t j = 0; j < grid.constraints.size(); ++j) {
    appendDataBlock(s, "g" + std::to_string(j + 1),
                    feasibleParts[j] ? chainedRows(lines[j], meetX, meetY)
                                     : segmentRows(lines[j]));
    // An equality's curve beyond the inequalities; when no part of it is feasible, lines[j]
    // holds it all.
    if (feasibleParts[j] && !rests[j].empty()) {
      appendDataBlock(s, "g" + std::to_string(j + 1) + "rest", segmentRows(rests[j]));
    }
  }
  std::vector<std::vector<double>> path;
  for (const DesignPoint& p : figure.path) path.push_back({p.length, p.blockCoefficient});
  appendDataBlock(s, "path", path);
  appendDataBlock(s, "ends",
                  {{figure.start.length, figure.start.blockCoefficient},
                   {figure.final.length, figure.final.blockCoefficient}});

  s += placePanel(kDesignBox);
  s += setRange("x", xAxis) + setRange("y", yAxis);

  s += "set title " +
       gnuplotString("Design space at breadth B = " + shortNumber(grid.breadth) +
                     " m, depth D = " + shortNumber(grid.depth) + " m (held)") +
       "\n";
  s += "set xlabel " + gnuplotString("length L (m)") + "\n";
  s += "set ylabel " + gnuplotString("block coefficient C_B (–)") + "\n";
  s += "set key at screen " + gnuplotNumber((kDesignBox.left + kDesignBox.right) / 2) +
       ", screen 0.01 center bottom horizontal width -2 box lc rgb '#cccccc' samplen 2\n";
  const double dx = (xAxis.high - xAxis.low) / (kShadeSamples - 1);
  const double dy = (yAxis.high - yAxis.low) / (kShadeSamples - 1);
  const std::string set = "(int($3) + 1)";
  s += "plot $shade matrix using (" + gnuplotNumber(xAxis.low) + " + $1 * " + gnuplotNumber(dx) +
       "):(" + gnuplotNumber(yAxis.low) + " + $2 * " + gnuplotNumber(dy) + "):(shadeR[" + set +
       "]):(shadeG[" + set + "]):(shadeB[" + set + "]):(shadeA[" + set + "]) with rgbalpha notitle";
  s += ", $objective using 1:2 with lines lw 1 lc rgb '" + std::string(kContourColour) +
       "' title 'objective contours'";
  bool keyed = false;  // the feasible part of an equality has a key entry
  for (size_t j = 0; j < grid.constraints.size(); ++j) {
    const GridConstraint& c = grid.constraints[j];
    const std::string block = "$g" + std::to_string(j + 1);
    if (!c.equality) {
      s += ", " + block + " using 1:2 with lines lw 2 lc rgb '" + seriesColour(j) + "' notitle";
    } else if (!feasibleParts[j]) {
      s += ", " + block + " using 1:2 with lines lw 1.5 dt 2 lc rgb '" + seriesColour(j) +
           "' title " + gnuplotString("no feasible design on " + c.name);
    } else {
      if (!rests[j].empty()) {
        s += ", " + block + "rest using 1:2 with lines lw 1.5 dt 2 lc rgb '" + seriesColour(j) +
             "' notitle";
      }
      // Wide enough to show on both sides of a path that runs along it.
      s += ", " + block + " using 1:2 with lines lw 7 lc rgb '" + seriesColour(j) + "' " +
           (keyed ? "notitle" : "title 'feasible designs'");
      keyed = true;
    }
  }
  s += ", NaN with boxes fs solid 0.3 lc rgb '#c08080' title " +
       gnuplotString("infeasible side (g > 0)");
  s += ", $path using 1:2 with linespoints pt 7 ps 0.45 lw 1.2 lc rgb '" +
       std::string(kPathColour) + "' title 'accepted designs'";
  s += ", $ends every ::0::0 using 1:2 with points pt 6 ps 2 lw 2 lc rgb '" +
       std::string(kPathColour) + "' title 'start'";
  s += ", $ends every ::1::1 using 1:2 with points pt 5 ps 1.6 lc rgb '#e41a1c' title "
       "'final design'\n";
  return s;
}

}  // namespace

std::string runFigureProblem(const RunFigure& figure) {
  const DesignSpaceGrid& grid = figure.grid;
  std::string why = gridAxisProblem(grid.lengths, "the grid's lengths");
  if (why.empty()) why = gridAxisProblem(grid.blockCoefficients, "the grid's block coefficients");
  if (!why.empty()) return why;
  const size_t points = grid.lengths.size() * grid.blockCoefficients.size();
  if (grid.objective.size() != points) return "the grid's objective has the wrong size";
  for (const GridConstraint& constraint : grid.constraints) {
    if (constraint.values.size() != points) {
      return "the grid's constraint '" + constraint.name + "' has the wrong size";
    }
  }
  if (!std::isfinite(grid.breadth) || !std::isfinite(grid.depth)) {
    return "the held breadth and depth must be finite";
  }
  if (!finite(figure.start) || !finite(figure.final)) {
    return "the start and the final design must be finite";
  }
  return "";
}

std::string runFigureScript(const RunFigure& figure, const Terminal& terminal) {
  std::string s = terminalCommands(terminal);
  s += "set multiplot\nset grid lc rgb '#e0e0e0' lw 1\n";
  s += convergencePanel(figure);
  s += designSpacePanel(figure, terminal);
  s += "unset multiplot\n";
  return s;
}

}  // namespace shipopt::detail
