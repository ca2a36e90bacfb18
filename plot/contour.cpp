#include "plot/contour.h"

#include <algorithm>
#include <cmath>

namespace shipopt {
namespace {

// Room kept between two label boxes and between a box and the frame, in axes fractions.
constexpr double kLabelGap = 0.01;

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
                                   AxisRange y) {
  struct Box {
    double u, v, hw, hh;
  };
  std::vector<Box> placed;
  std::vector<LabelSpot> spots(requests.size());
  const double width = x.high - x.low;
  const double height = y.high - y.low;
  for (size_t r = 0; r < requests.size(); ++r) {
    const LabelRequest& request = requests[r];
    std::vector<Box> candidates;
    double su = 0.0, sv = 0.0;
    // First the points whose whole box fits; a required label may then overhang the frame.
    for (int pass = 0; pass < 2 && candidates.empty(); ++pass) {
      const double hw = pass == 0 ? request.halfWidth : 0.0;
      const double hh = pass == 0 ? request.halfHeight : 0.0;
      if (pass == 1 && !request.required) break;
      for (const Segment& s : *request.line) {
        const double u = ((s.x0 + s.x1) / 2 - x.low) / width;
        const double v = ((s.y0 + s.y1) / 2 - y.low) / height;
        if (u - hw < kLabelGap || u + hw > 1 - kLabelGap || v - hh < kLabelGap ||
            v + hh > 1 - kLabelGap) {
          continue;
        }
        candidates.push_back({u, v, request.halfWidth, request.halfHeight});
        su += u;
        sv += v;
      }
    }
    if (candidates.empty()) continue;
    su /= static_cast<double>(candidates.size());
    sv /= static_cast<double>(candidates.size());
    // Fewest overlap first, then nearest the middle of the line's pieces.
    const Box* best = nullptr;
    double bestOverlap = HUGE_VAL, bestDistance = HUGE_VAL;
    for (const Box& c : candidates) {
      double covered = 0.0;
      for (const Box& p : placed) covered += overlap(c.u, c.v, c.hw, c.hh, p.u, p.v, p.hw, p.hh);
      const double distance = std::hypot(c.u - su, c.v - sv);
      if (covered < bestOverlap || (covered == bestOverlap && distance < bestDistance)) {
        best = &c;
        bestOverlap = covered;
        bestDistance = distance;
      }
    }
    if (bestOverlap > 0.0 && !request.required) continue;
    placed.push_back(*best);
    spots[r] = {true, x.low + best->u * width, y.low + best->v * height};
  }
  return spots;
}

}  // namespace shipopt
