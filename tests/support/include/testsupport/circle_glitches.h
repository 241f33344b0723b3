#pragma once
// The quadrant glitches of a clockwise circle, as the lost-motion checks
// measure them on the simulated machine: the largest deviation of the
// radius from its steady value in the 30 degrees after each quadrant
// crossing.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

namespace kyrtest {

// The centre of the circle through the points (x, y) in the least-squares
// sense of x^2 + y^2 = 2ax + 2by + c; {0, 0} for fewer than three points or
// points on a line.
inline std::array<double, 2> CircleCentre(const std::vector<double>& x, const std::vector<double>& y) {
  const std::size_t n = std::min(x.size(), y.size());
  if (n < 3) return {0, 0};
  double mx = 0, my = 0;
  for (std::size_t i = 0; i < n; ++i) mx += x[i], my += y[i];
  mx /= n, my /= n;
  // About the mean point the equations for a and b lose c.
  double suu = 0, svv = 0, suv = 0, suuu = 0, svvv = 0, suvv = 0, svuu = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double u = x[i] - mx, v = y[i] - my;
    suu += u * u, svv += v * v, suv += u * v;
    suuu += u * u * u, svvv += v * v * v, suvv += u * v * v, svuu += v * u * u;
  }
  const double det = 2 * (suu * svv - suv * suv);
  if (std::abs(det) < 1e-300) return {0, 0};
  const double bu = suuu + suvv, bv = svvv + svuu;
  return {mx + (bu * svv - bv * suv) / det, my + (bv * suu - bu * suv) / det};
}

// x and y are machine positions (mm) about the circle's centre, in time
// order, of a clockwise motion; the caller leaves out the start from rest and
// the stop. The steady radius is the median over the middle of the quadrants
// (45-85 degrees after a crossing); a crossing's first samples lie just
// before it, so each window opens 2 degrees early. Index k of the result (µm)
// is the crossing at k x 90 degrees clockwise from the +X axis (1 and 3: Y
// turns, 0 and 2: X turns); a crossing without samples gives 0.
inline std::array<double, 4> QuadrantGlitches(const std::vector<double>& x, const std::vector<double>& y) {
  const std::size_t n = std::min(x.size(), y.size());
  std::vector<double> error(n), travelled(n), steady;
  for (std::size_t i = 0; i < n; ++i) {
    const double angle = -std::atan2(y[i], x[i]) * 180 / std::numbers::pi;
    error[i] = std::hypot(x[i], y[i]) * 1000;
    travelled[i] = angle < 0 ? angle + 360 : angle;
    if (const double in = std::fmod(travelled[i], 90); in > 45 && in < 85) steady.push_back(error[i]);
  }
  std::array<double, 4> glitch{};
  if (steady.empty()) return glitch;
  std::nth_element(steady.begin(), steady.begin() + static_cast<std::ptrdiff_t>(steady.size() / 2), steady.end());
  const double radius = steady[steady.size() / 2];
  for (std::size_t i = 0; i < n; ++i) {
    const double from = travelled[i] + 2;
    if (std::fmod(from, 90) < 32) {
      double& g = glitch[static_cast<std::size_t>(from / 90) % 4];
      g = std::max(g, std::abs(error[i] - radius));
    }
  }
  return glitch;
}

}  // namespace kyrtest
