#pragma once
// Frequency responses estimated from records of an excitation u and a
// response y by ARX models at the record's rate and at decimated rates,
// shared by the multi-rate estimators and the current-loop analysers.

#include "buffer.h"

namespace kvoservo {

// The decimation low-pass filters (numerator and denominator rows [1, 10])
// for keeping every second and every fourth sample.
extern const double kHalfRateNum[12];
extern const double kHalfRateDen[12];
extern const double kQuarterRateNum[12];
extern const double kQuarterRateDen[12];

// y and u low-pass filtered by num/den, then every factor-th sample from the first.
int decimate(const double* num, const double* den, double* x, int factor, Buffer* out);

// The model of y over u of both orders `order`, evaluated at every frequency
// of the row with period T, its phase corrected around resonance pairs
// below `limit` Hz: gain and phase rows [1, N].
int estimate_response(double* y, double* u, int order, double T, double* freq, double limit, Buffer* gain,
                      Buffer* phase);

// QVRMD_FR (whole_row false) and QVRMD_FR_iloop (whole_row true: the
// quarter-rate band reaches down to the lowest frequency).
int estimate_bands(double* gain, double* phase, double* freq, double* u, double* y, const int* orders, int* seam,
                   int n, double T, int kind, bool whole_row);

// The frequency row [1, n] spaced evenly in log10 from lo to hi rad/s.
Buffer log_row(double lo, double hi, int n);

}  // namespace kvoservo
