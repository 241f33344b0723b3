#pragma once
// The lost-motion model fit: a three-parameter objective over four
// reversal windows, minimised by a downhill simplex.

#include <cstdint>

#include "ServoLink/Matrix.h"

namespace lm3opt {

// Codes of the fit.
inline constexpr std::int32_t kNotEnoughData = 0x31000;
inline constexpr std::int32_t kNoInverse = 0x32000;
inline constexpr std::int32_t kCheckFailed = 0x41000;
inline constexpr std::int32_t kNoWorkingMatrix = 0x42000;

// A function of three parameters to minimise, with a check of its data.
class CMultiVariableOptimization {
 public:
  virtual double Objective(const double* point) = 0;
  // 1 when the data let the objective be evaluated.
  virtual int Check() = 0;
  virtual ~CMultiVariableOptimization() = default;

  std::int32_t max_evaluations = 0;
  double tolerance = 0;
};

// The lost-motion objective of one axis: four data sets (rows of [time,
// position since the reversal, speed, third channel, speed derivative]),
// each with its sign and the row after its reversal.
class CLmc3Optimization final : public CMultiVariableOptimization {
 public:
  static constexpr int kSets = 4;
  static constexpr int kColumns = 5;

  CLmc3Optimization();
  double Objective(const double* point) override;
  int Check() override;

  // Takes a copy of `data` as set `index` (0..3); false when the index, the
  // columns, the rows or the reversal index do not fit.
  bool Install(int index, const CMatrix& data, double sign, std::int32_t reversal);
  void Clear();

  CMatrix data[kSets];
  double sign[kSets] = {1, 1, 1, 1};
  std::int32_t reversal[kSets] = {0, 0, 0, 0};
  CMatrix residual[kSets];
  double d = 0;  // inertia coefficient
  double e = 0;  // offset
  std::int64_t evaluations = 0;  // objectives computed, for the benchmark
};

// The modelled lost motion of row i of a set whose reversal lies at row
// `m`: -|c| before row m - 1, then the ramp |b| |speed| + |a| |distance|
// - |c| until it reaches |c|, and |c| after that. `reached` carries the
// ramp's end from row to row.
inline double LostMotion(std::int32_t i, std::int32_t m, double a, double b, double c, double distance,
                         double speed, bool* reached) {
  if (i < m - 1) return -c;
  if (*reached) return c;
  const double ramp = b * (speed < 0 ? -speed : speed) + a * (distance < 0 ? -distance : distance) - c;
  if (ramp < c) return ramp;
  *reached = true;
  return c;
}

struct SimplexResult {
  double point[3] = {0, 0, 0};
  double value = 0;
  std::int32_t evaluations = 0;
};

// Minimises the objective from `start`: 0 with the best point, its value
// and the evaluation count; kCheckFailed when the data fail the check,
// kNoWorkingMatrix when the vertices cannot be held.
std::int32_t RunSimplex(CMultiVariableOptimization& f, const double* start, SimplexResult* result);

}  // namespace lm3opt
