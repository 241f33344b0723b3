#pragma once
// The continuous-time response and the depth search behind NijiOptParam.

namespace kvoservo {

// Gain (dB; gain may be null) and unwrapped phase (degrees) of num(jw)/den(jw)
// at the n angular frequencies w; num and den in descending powers of s.
void tf_bode_jw(const double* num, const double* den, int nn, int nd, const double* w, int n,
                double* gain, double* phase);

// The lowest of the n band frequencies that keeps the velocity loop's phase
// conditions for the filter depth x, or 0. gain and phase are the open loop's.
double niji_freq_search(const double* freq, const double* gain, const double* phase, int n, double a,
                        double c, double e, double f0, double x);

}  // namespace kvoservo
