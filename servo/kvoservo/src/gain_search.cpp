// gain_search: four evaluation maps over one grid of gain settings combined
// into a weighted score map and a neighbour-smoothed score map.

#include <algorithm>
#include <cmath>
#include <vector>

#include "buffer.h"
#include "guard.h"
#include "kvoservo/kvoservo.h"

using namespace kvoservo;

namespace {

constexpr double kMaskedScore = 400.0;
constexpr double kCapped = 100.0;
// With at least 3 rows and columns a cell has 3, 5 or 8 neighbours, the only counts neighbour_mean
// has factors for.
constexpr int kMinCount = 3;

struct Grid {
  int rows = 0;
  int cols = 0;
  std::size_t count() const { return static_cast<std::size_t>(rows) * cols; }
};

// The weights must be a real row of five: the first four scale the maps and the fifth scales the
// neighbour mean in the smoothed score.
int check_classes(double* const* inputs, double* weights) {
  for (int k = 0; k < 5; ++k) {
    Shape s;
    if (const int rc = get_shape(inputs[k], &s)) return rc;
    if (s.cls == kEmpty) return 10;
  }
  Shape w;
  if (const int rc = get_shape(weights, &w)) return rc;
  if (w.cls != kRow || w.c != 5) return 10;
  return 0;
}

// Counts as the headers give them: a complex map's negative counts are too few.
int check_grid(double* const* inputs, Grid* grid) {
  // Sizes are tested for all five inputs before they are compared, so a map that is too small
  // gives 2 even if it also differs from the others, which alone gives 3.
  for (int k = 0; k < 5; ++k) {
    if (std::trunc(inputs[k][0]) < kMinCount || std::trunc(inputs[k][1]) < kMinCount) return 2;
  }
  grid->rows = static_cast<int>(inputs[0][0]);
  grid->cols = static_cast<int>(inputs[0][1]);
  for (int k = 1; k < 5; ++k) {
    if (static_cast<int>(inputs[k][0]) != grid->rows || static_cast<int>(inputs[k][1]) != grid->cols) return 3;
  }
  return 0;
}

// 100 (x - lo) / (hi - lo), or 0 everywhere when hi equals lo.
double normalised(double x, double lo, double hi) { return hi != lo ? 100.0 * (x - lo) / (hi - lo) : 0.0; }

// Scales by the map's own range, so values 2, 4, 6 add 0, 50 and 100 times the weight. The range
// includes masked cells, because the mask is applied only later.
void add_map(const double* map, std::size_t n, double weight, std::vector<double>* score) {
  const auto [lo, hi] = std::minmax_element(map, map + n);
  for (std::size_t i = 0; i < n; ++i) (*score)[i] += normalised(map[i], *lo, *hi) * weight;
}

// Map 4 against its limit: above the limit, or above 100 normalised, counts 100 unweighted.
void add_limited_map(const double* map, std::size_t n, double weight, double limit, std::vector<double>* score) {
  // The limit takes the place of the maximum: with a minimum of 20 and a limit of 60, a value of
  // 40 adds 50 times the weight and 61 adds a flat 100. If the limit lies below the minimum, every
  // cell gets 100.
  const double lo = *std::min_element(map, map + n);
  for (std::size_t i = 0; i < n; ++i) {
    const double v = normalised(map[i], lo, limit);
    (*score)[i] += map[i] > limit || v > kCapped ? kCapped : v * weight;
  }
}

// The mean leaves out the cell itself and whatever falls outside the grid, so a corner averages 3
// cells and an edge 5.
double neighbour_mean(const std::vector<double>& score, const Grid& g, int i, int j) {
  double sum = 0.0;
  int count = 0;
  for (int di = -1; di <= 1; ++di) {
    for (int dj = -1; dj <= 1; ++dj) {
      const int r = i + di;
      const int c = j + dj;
      if ((di == 0 && dj == 0) || r < 0 || c < 0 || r >= g.rows || c >= g.cols) continue;
      sum += score[static_cast<std::size_t>(r) * g.cols + c];
      ++count;
    }
  }
  const double factor = count == 8 ? 0.125 : (count == 5 ? 0.2 : 0.3333333333333333);
  return sum * factor;
}

int search(double* score_out, double* smoothed_out, double* const* inputs, double* weights, double limit) {
  if (const int rc = check_classes(inputs, weights)) return rc;
  Grid g;
  if (const int rc = check_grid(inputs, &g)) return rc;
  const std::size_t n = g.count();
  const double* w = weights + 2;
  std::vector<double> score(n, 0.0);
  for (int k = 0; k < 3; ++k) add_map(inputs[k] + 2, n, w[k], &score);
  add_limited_map(inputs[3] + 2, n, w[3], limit, &score);
  const double* mask = inputs[4] + 2;
  // The mask replaces the finished sum, so it must follow all four maps. It must also precede the
  // smoothing, so that masked cells raise their neighbours: one masked neighbour of an inner cell
  // contributes 400 * 0.125 = 50 to its mean.
  for (std::size_t i = 0; i < n; ++i) {
    if (mask[i] != 0.0) score[i] = kMaskedScore;
  }
  // A second array is needed because each mean must read unsmoothed scores; smoothing in place
  // would feed changed values into later cells.
  std::vector<double> smoothed(n);
  for (int i = 0; i < g.rows; ++i) {
    for (int j = 0; j < g.cols; ++j) {
      const std::size_t at = static_cast<std::size_t>(i) * g.cols + j;
      smoothed[at] = score[at] + w[4] * neighbour_mean(score, g, i, j);
    }
  }
  write_header(score_out, g.rows, g.cols, 1);
  write_header(smoothed_out, g.rows, g.cols, 1);
  std::copy(score.begin(), score.end(), score_out + 2);
  std::copy(smoothed.begin(), smoothed.end(), smoothed_out + 2);
  return 0;
}

}  // namespace

extern "C" int gain_search(double* score, double* smoothed, double* map1, double* map2, double* map3, double* map4,
                           double* mask, double* weights, double limit) {
  // The order is fixed by search: indices 0 to 2 are scaled by their own range, 3 is held against
  // limit and 4 is the mask.
  double* const inputs[5] = {map1, map2, map3, map4, mask};
  return guarded([&] { return search(score, smoothed, inputs, weights, limit); });
}
