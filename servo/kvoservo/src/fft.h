#pragma once
// The transform behind the windowed spectra.

namespace kvoservo {

// In place on n complex values: n > 0 the forward transform scaled by 1/n
// (FFTW, O(n log n) for every n); n < 0 the unscaled inverse over the
// largest power of two not above |n|; 8 for n = 0, 12 without memory.
int fft_core(double* re, double* im, int n);

// The mean of n samples, summed in order.
double sample_mean(const double* samples, int n);

// out = x less the mean of its samples, with x's header; 10 unless x is a
// real row or column.
int remove_mean(double* out, const double* x);

}  // namespace kvoservo
