#pragma once
// The evaluation of the circle test's two sampled sets: speed peaks, the
// friction fit, the segment between the first and the last reversal, the
// reversal windows, the lost-motion model fit and the spread of the
// radius in the windows. Everything here works on the sets alone; the NC
// side (limits, writes) is lm3_params.

#include <cstdint>

#include "ServoLink/Matrix.h"
#include "lm3_optimization.h"

namespace lm3opt {

inline constexpr int kAxes = 2;
inline constexpr int kSetCount = 2;
inline constexpr int kWindows = 2;

// One accepted reversal window of a segment: its rows and reversal row.
struct ReversalWindow {
  std::int32_t start = 0, end = 0, centre = 0;
  CMatrix rows;  // the segment's rows start..end, all 7 columns
};

struct FitData {
  // Sets are 7 rows: time (s), then position, speed and third channel of
  // axis 1 and of axis 2; one column per sample.
  double peak[kSetCount][kAxes] = {};
  double coefficient[kAxes][4] = {};  // acceleration, Coulomb, offset, speed
  CMatrix segment[kSetCount];         // samples x 7, positions centred
  CMatrix derivative[kSetCount];      // (samples - 1) x 2, the speeds' time derivative
  ReversalWindow window[kAxes][kSetCount][kWindows];
  SimplexResult best[kAxes];
  CLmc3Optimization optimizer[kAxes];
  std::int32_t repeats = 0;
  bool write_tof = false;
};

// Clears the fit for a new run.
void ResetFit(FitData& fit, std::int32_t repeats, bool write_tof);

// Step 1: the largest absolute speeds of each set.
std::int32_t SpeedPeaks(const CMatrix* sets, FitData& fit);
// Step 2: the friction coefficients of each axis by least squares on the
// set with its larger speed peak, every k-th sample by the NC's cycle code.
std::int32_t FrictionFit(const CMatrix* sets, std::int32_t cycle, FitData& fit);
// The least-squares coefficients of one series: third = d accel + c
// sign(v) + e + f v. False when there are too few samples or no inverse
// (code in *code).
bool FrictionCoefficients(const double* time, const double* speed, const double* third, int n, int step,
                          double* out, std::int32_t* code);
// Step 3: the circle segments between the first and last reversal.
std::int32_t ReversalSegments(const CMatrix* sets, FitData& fit);
// Step 4: the reversal windows; `install` puts them into the optimisers.
std::int32_t ReversalWindows(FitData& fit, bool install);
// Step 5: the model fit of both axes from the nine start pairs.
std::int32_t ModelFit(FitData& fit);
// The refinement's measure of an axis: the mean over the sets of the
// larger spread of the radius in the set's two windows.
double RadiusSpread(const FitData& fit, int axis);

}  // namespace lm3opt
