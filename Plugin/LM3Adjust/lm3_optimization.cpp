/*
 * Fits the three lost-motion parameters of an axis by downhill simplex. Install fills the four
 * window slots, RunSimplex has Check confirm that they are complete, and Simplex then calls
 * Objective with trial points until the values agree or the budget is spent. Objective tests
 * nothing itself, so it depends on that order. The optimiser keeps its windows, d and e between
 * runs, while a Simplex lives for one run.
 */
#include "lm3_optimization.h"

#include <cmath>

namespace lm3opt {

CLmc3Optimization::CLmc3Optimization() {
  max_evaluations = 5000;
  tolerance = 1e-15;
  for (int k = 0; k < kSets; ++k) {
    data[k].ReNew(0, 0);
    residual[k].ReNew(0, 0);
  }
}

void CLmc3Optimization::Clear() {
  for (int k = 0; k < kSets; ++k) {
    data[k].ReNew(0, 0);
    residual[k].ReNew(0, 0);
    sign[k] = 1;
    reversal[k] = 0;
  }
}

bool CLmc3Optimization::Install(int index, const CMatrix& set, double s, std::int32_t m) {
  if (index < 0 || index >= kSets) return false;
  if (set.Col() != kColumns || set.Row() < 1 || m < 0 || m >= set.Row()) return false;
  data[index] = set;
  if (data[index].Row() != set.Row() || residual[index].ReNew(set.Row(), 1) != 1) return false;
  sign[index] = s;
  reversal[index] = m;
  return true;
}

// Demands all four slots, so a cleared or partly installed optimiser fails.
int CLmc3Optimization::Check() {
  for (int k = 0; k < kSets; ++k) {
    const int rows = data[k].Row();
    if (data[k].Col() != kColumns || rows < 1) return 0;
    if (residual[k].Col() != 1 || residual[k].Row() != rows) return 0;
    if (reversal[k] < 0 || reversal[k] > rows - 1) return 0;
  }
  return 1;
}

double CLmc3Optimization::Objective(const double* point) {
  ++evaluations;
  // Magnitudes are used, so the simplex may wander below 0; whoever reads the resulting point must
  // take absolute values as well.
  const double a = std::fabs(point[0]), b = std::fabs(point[1]), c = std::fabs(point[2]);
  double sum = 0;
  for (int k = 0; k < kSets; ++k) {
    const int rows = data[k].Row();
    const double* const* row = data[k].ValPtr();
    double* const* r = residual[k].ValPtr();
    const double offset = e * sign[k];
    const std::int32_t m = reversal[k];
    bool reached = false;
    double squares = 0;
    for (int i = 0; i < rows; ++i) {
      const double* x = row[i];
      const double v = d * x[4] + offset - LostMotion(i, m, a, b, c, x[1], x[2], &reached) - x[3];
      r[i][0] = v;
      squares += v * v;
    }
    // A root mean square per set, so that a long window weighs no more than a short one.
    sum += std::sqrt(squares / rows);
  }
  return sum;
}

namespace {

constexpr int kDim = 3;
constexpr int kVertices = kDim + 1;

class Simplex {
 public:
  Simplex(CMultiVariableOptimization& f, CMatrix& p) : f_(f), p_(p.ValPtr()) {}

  // Moves the worst vertex to (1 - k) times the centroid of the other three plus k times itself,
  // and keeps the move if the value drops. With the centroid at 4 and the vertex at 1, k = -1
  // reflects it to 7 and k = 2 then stretches that to 10; k = 0.5 would pull 1 to 2.5.
  double Try(int high, double k) {
    const double f1 = (1 - k) / kDim, f2 = f1 - k;
    double trial[kDim];
    for (int j = 0; j < kDim; ++j) trial[j] = sum_[j] * f1 - p_[high][j] * f2;
    const double value = f_.Objective(trial);
    if (value < y_[high]) {
      y_[high] = value;
      for (int j = 0; j < kDim; ++j) {
        sum_[j] += trial[j] - p_[high][j];
        p_[high][j] = trial[j];
      }
    }
    return value;
  }
  void Sum() {
    for (int j = 0; j < kDim; ++j) {
      sum_[j] = 0;
      for (int i = 0; i < kVertices; ++i) sum_[j] += p_[i][j];
    }
  }
  std::int32_t Run(const double* start, SimplexResult* result) {
    for (int i = 0; i < kVertices; ++i)
      for (int j = 0; j < kDim; ++j) p_[i][j] = start[j];
    for (int j = 0; j < kDim; ++j) {
      double& x = p_[j + 1][j];
      // Scaling cannot move a zero coordinate, which would leave the simplex flat in that
      // direction, so it gets a small fixed step.
      x = std::fabs(x) < 1e-16 ? 0.00025 : x * 1.05;
    }
    for (int i = 0; i < kVertices; ++i) y_[i] = f_.Objective(p_[i]);
    std::int32_t count = 0;
    Sum();
    for (;;) {
      int low = 0, high = 0, next = 0;
      if (y_[0] > y_[1]) {
        high = 0, next = 1;
      } else {
        high = 1, next = 0;
      }
      for (int i = 0; i < kVertices; ++i) {
        if (y_[i] <= y_[low]) low = i;
        if (y_[i] > y_[high]) {
          next = high;
          high = i;
        } else if (y_[i] > y_[next] && i != high) {
          next = i;
        }
      }
      // Strict: objectives that are all 0 never meet it.
      const bool converged = 2 * std::fabs(y_[high] - y_[low]) < f_.tolerance * (std::fabs(y_[high]) + std::fabs(y_[low]));
      // Running out of budget also returns 0. The count is tested between rounds and leaves out
      // the four starting evaluations, so the limit can be passed slightly.
      if (converged || count >= f_.max_evaluations) {
        Finish(low, count, result);
        return 0;
      }
      // Books two evaluations ahead; a round that ends with the reflection gives one back below.
      count += 2;
      const double tried = Try(high, -1);
      if (tried <= y_[low]) {
        Try(high, 2);
      } else if (tried >= y_[next]) {
        // The reflection may already have lowered the worst value, so the contraction is measured
        // against the current one. If it fails, the other vertices move halfway to the best.
        const double saved = y_[high];
        if (Try(high, 0.5) >= saved) {
          for (int i = 0; i < kVertices; ++i) {
            if (i == low) continue;
            for (int j = 0; j < kDim; ++j) p_[i][j] = 0.5 * (p_[i][j] + p_[low][j]);
            y_[i] = f_.Objective(p_[i]);
          }
          count += kDim;
          Sum();
        }
      } else {
        --count;
      }
    }
  }

 private:
  void Finish(int low, std::int32_t count, SimplexResult* result) {
    for (int j = 0; j < kDim; ++j) {
      const double t = p_[0][j];
      p_[0][j] = p_[low][j];
      p_[low][j] = t;
    }
    const double t = y_[0];
    y_[0] = y_[low];
    y_[low] = t;
    for (int j = 0; j < kDim; ++j) result->point[j] = p_[0][j];
    result->value = y_[0];
    result->evaluations = count;
  }

  CMultiVariableOptimization& f_;
  double** p_;
  double y_[kVertices] = {};
  double sum_[kDim] = {};
};

}  // namespace

std::int32_t RunSimplex(CMultiVariableOptimization& f, const double* start, SimplexResult* result) {
  if (f.Check() != 1) return kCheckFailed;
  CMatrix vertices(kVertices, kDim);
  if (vertices.IsValid() == 0 || vertices.Row() != kVertices) return kNoWorkingMatrix;
  // Simplex keeps a bare pointer into `vertices`, which must outlive it.
  Simplex simplex(f, vertices);
  return simplex.Run(start, result);
}

}  // namespace lm3opt
