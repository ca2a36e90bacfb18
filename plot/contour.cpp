#include "plot/contour.h"

#include <algorithm>
#include <cmath>

namespace shipopt::detail {
namespace {

// Room kept between two label boxes and between a box and the frame, in axes fractions.
constexpr double kLabelGap = 0.01;
// Places beside its line that a label may take: one and two box heights above and below.
constexpr int kBesidePlaces = 4;

struct Corner {
  double x, y, v;
};

// Where the level crosses the edge from a to b, one of them above and the other not.
void crossing(const Corner& a, const Corner& b, double level, double& x, double& y) {
  const double t = (level - a.v) / (b.v - a.v);
  x = a.x + t * (b.x - a.x);
  y = a.y + t * (b.y - a.y);
}

// Overlap area of two boxes given by centre and half sizes.
double overlap(double ux, double uy, double hw, double hh, double vx, double vy, double kw,
               double kh) {
  const double w = std::min(ux + hw, vx + kw) - std::max(ux - hw, vx - kw) + kLabelGap;
  const double h = std::min(uy + hh, vy + kh) - std::max(uy - hh, vy - kh) + kLabelGap;
  return w > 0 && h > 0 ? w * h : 0.0;
}

// Whether the piece from (x0, y0) to (x1, y1) meets the box, widened by the gap (Liang–Barsky
// clipping of the piece to the box).
bool crossesBox(double x0, double y0, double x1, double y1, double u, double v, double hw,
                double hh) {
  double enter = 0.0, leave = 1.0;
  const double dx = x1 - x0, dy = y1 - y0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - (u - hw - kLabelGap), (u + hw + kLabelGap) - x0,
                       y0 - (v - hh - kLabelGap), (v + hh + kLabelGap) - y0};
  for (int side = 0; side < 4; ++side) {
    if (p[side] == 0.0) {
      if (q[side] < 0.0) return false;  // parallel to this side and outside it
      continue;
    }
    const double t = q[side] / p[side];
    if (p[side] < 0.0) {
      enter = std::max(enter, t);
    } else {
      leave = std::min(leave, t);
    }
  }
  return enter <= leave;
}

// The middle of a box of half size `half` moved the least to keep the box inside the axes
// (0 to 1), with the gap; a box too big for them is centred.
double insideFrame(double middle, double half) {
  const double low = half + kLabelGap, high = 1 - half - kLabelGap;
  if (low > high) return 0.5;
  return std::min(high, std::max(low, middle));
}

}  // namespace

std::string gridAxisProblem(const std::vector<double>& axis, const std::string& what) {
  if (axis.size() < 2) return what + " need at least two values";
  for (size_t i = 0; i < axis.size(); ++i) {
    if (!std::isfinite(axis[i])) return what + " must be finite";
    if (i > 0 && !(axis[i] > axis[i - 1])) return what + " must increase";
  }
  return "";
}

std::vector<Segment> levelSegments(const GridField& field, double level) {
  std::vector<Segment> segments;
  const size_t nx = field.xs.size();
  const size_t ny = field.ys.size();
  if (nx < 2 || ny < 2 || field.values.size() != nx * ny) return segments;
  for (size_t k = 0; k + 1 < ny; ++k) {
    for (size_t i = 0; i + 1 < nx; ++i) {
      // Counter-clockwise from the lower left; edge e runs from corner e to corner e + 1.
      const Corner c[4] = {{field.xs[i], field.ys[k], field.values[k * nx + i]},
                           {field.xs[i + 1], field.ys[k], field.values[k * nx + i + 1]},
                           {field.xs[i + 1], field.ys[k + 1], field.values[(k + 1) * nx + i + 1]},
                           {field.xs[i], field.ys[k + 1], field.values[(k + 1) * nx + i]}};
      if (std::any_of(c, c + 4, [](const Corner& corner) { return std::isnan(corner.v); })) {
        continue;
      }
      double px[4], py[4];
      int count = 0;
      for (int e = 0; e < 4; ++e) {
        const Corner& a = c[e];
        const Corner& b = c[(e + 1) % 4];
        if ((a.v > level) != (b.v > level)) {
          crossing(a, b, level, px[count], py[count]);
          ++count;
        }
      }
      if (count == 2) {
        segments.push_back({px[0], py[0], px[1], py[1]});
      } else if (count == 4) {
        // Crossings on edges 0..3 in order. Corners 0 and 2 are joined through the centre when
        // the centre is on their side; then the line cuts off corners 1 and 3.
        const double centre = (c[0].v + c[1].v + c[2].v + c[3].v) / 4;
        if ((c[0].v > level) == (centre > level)) {
          segments.push_back({px[0], py[0], px[1], py[1]});
          segments.push_back({px[2], py[2], px[3], py[3]});
        } else {
          segments.push_back({px[3], py[3], px[0], py[0]});
          segments.push_back({px[1], py[1], px[2], py[2]});
        }
      }
    }
  }
  return segments;
}

double interpolate(const GridField& field, double x, double y) {
  const std::vector<double>& xs = field.xs;
  const std::vector<double>& ys = field.ys;
  if (xs.size() < 2 || ys.size() < 2 || x < xs.front() || x > xs.back() || y < ys.front() ||
      y > ys.back()) {
    return NAN;
  }
  const size_t i =
      std::min<size_t>(std::upper_bound(xs.begin(), xs.end(), x) - xs.begin(), xs.size() - 1) - 1;
  const size_t k =
      std::min<size_t>(std::upper_bound(ys.begin(), ys.end(), y) - ys.begin(), ys.size() - 1) - 1;
  const size_t nx = xs.size();
  const double s = (x - xs[i]) / (xs[i + 1] - xs[i]);
  const double t = (y - ys[k]) / (ys[k + 1] - ys[k]);
  const double* v = field.values.data();
  return (1 - t) * ((1 - s) * v[k * nx + i] + s * v[k * nx + i + 1]) +
         t * ((1 - s) * v[(k + 1) * nx + i] + s * v[(k + 1) * nx + i + 1]);
}

std::vector<double> niceLevels(double low, double high, int count) {
  std::vector<double> levels;
  if (!(high > low) || count < 1 || !std::isfinite(high - low)) return levels;
  const double rough = (high - low) / count;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  double step = 10 * power;
  for (double factor : {1.0, 2.0, 2.5, 5.0}) {
    if (factor * power >= rough) {
      step = factor * power;
      break;
    }
  }
  // Levels as multiples of the step, so that 0.3 is written 0.3 and not 0.30000000000000004.
  for (double n = std::floor(low / step) + 1; n * step < high; ++n) levels.push_back(n * step);
  return levels;
}

std::vector<LabelSpot> placeLabels(const std::vector<LabelRequest>& requests, AxisRange x,
                                   AxisRange y, const std::vector<Segment>& obstacles) {
  struct Box {
    double u, v, hw, hh;
    int beside;  // 0 on the line, then 1 above it, 2 below it, 3 above those, 4 below them
  };
  std::vector<Box> placed;
  std::vector<LabelSpot> spots(requests.size());
  const double width = x.high - x.low;
  const double height = y.high - y.low;
  std::vector<Segment> hurdles;  // the obstacles in axes fractions
  for (const Segment& o : obstacles) {
    hurdles.push_back({(o.x0 - x.low) / width, (o.y0 - y.low) / height, (o.x1 - x.low) / width,
                       (o.y1 - y.low) / height});
  }
  for (size_t r = 0; r < requests.size(); ++r) {
    const LabelRequest& request = requests[r];
    std::vector<Box> candidates;
    double su = 0.0, sv = 0.0;
    const int sides = request.mayStandBeside ? kBesidePlaces + 1 : 1;
    // First the points whose whole box fits; a required label then takes its pieces' points
    // pushed inside the frame, beside its line rather than cut by the frame (a bound at the
    // window's edge).
    for (int pass = 0; pass < 2 && candidates.empty(); ++pass) {
      const double hw = request.halfWidth;
      const double hh = request.halfHeight;
      if (pass == 1 && !request.required) break;
      for (const Segment& s : *request.line) {
        const double across = ((s.x0 + s.x1) / 2 - x.low) / width;
        const double middle = ((s.y0 + s.y1) / 2 - y.low) / height;
        for (int side = 0; side < sides; ++side) {
          // Whole box heights and two gaps off the line: clear of the line and of labels of
          // the same height stacked on it.
          const double shift = ((side + 1) / 2) * 2 * (request.halfHeight + kLabelGap);
          double v = side % 2 == 1 ? middle + shift : middle - shift;
          double u = across;
          if (pass == 1) {
            if (across < 0.0 || across > 1.0 || middle < 0.0 || middle > 1.0) continue;
            u = insideFrame(u, hw);
            v = insideFrame(v, hh);
          } else if (u - hw < kLabelGap || u + hw > 1 - kLabelGap || v - hh < kLabelGap ||
                     v + hh > 1 - kLabelGap) {
            continue;
          }
          candidates.push_back({u, v, request.halfWidth, request.halfHeight, side});
          if (side == 0) {
            su += u;
            sv += v;
          }
        }
      }
    }
    if (candidates.empty()) continue;
    const double onLine = static_cast<double>(std::count_if(
        candidates.begin(), candidates.end(), [](const Box& c) { return c.beside == 0; }));
    if (onLine > 0) {
      su /= onLine;
      sv /= onLine;
    } else {
      for (const Box& c : candidates) {
        su += c.u / static_cast<double>(candidates.size());
        sv += c.v / static_cast<double>(candidates.size());
      }
    }
    // Fewest overlap first, then on the line before above it before below it, then nearest the
    // middle of the line's pieces.
    const Box* best = nullptr;
    double bestOverlap = HUGE_VAL, bestDistance = HUGE_VAL;
    int bestBeside = 3;
    for (const Box& c : candidates) {
      double covered = 0.0;
      for (const Box& p : placed) covered += overlap(c.u, c.v, c.hw, c.hh, p.u, p.v, p.hw, p.hh);
      for (const Segment& h : hurdles) {
        // As bad as another label on top of it: a hidden path misleads more than a crowded one.
        if (crossesBox(h.x0, h.y0, h.x1, h.y1, c.u, c.v, c.hw, c.hh)) {
          covered += 4 * c.hw * c.hh;
        }
      }
      const double distance = std::hypot(c.u - su, c.v - sv);
      if (covered < bestOverlap ||
          (covered == bestOverlap &&
           (c.beside < bestBeside || (c.beside == bestBeside && distance < bestDistance)))) {
        best = &c;
        bestOverlap = covered;
        bestBeside = c.beside;
        bestDistance = distance;
      }
    }
    if (bestOverlap > 0.0 && !request.required) continue;
    placed.push_back(*best);
    spots[r] = {true, x.low + best->u * width, y.low + best->v * height};
  }
  return spots;
}

}  // namespace shipopt::detail
