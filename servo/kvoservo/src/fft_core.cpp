/*
 * Transforms split real and imaginary arrays in place by packing them into kept work memory,
 * running the plan there and unpacking with the scale. A failure returns before the arrays are
 * written, so they still hold their input. Mean removal is independent of the transform and takes
 * its mean before writing, so it may also run in place.
 */
#include <complex>

#include "buffer.h"
#include "fft.h"
#include "fftplan/fftplan.h"

namespace kvoservo {

int fft_core(double* re, double* im, int n) {
  if (n == 0) return 8;
  // The inverse runs over the largest power of two not above |n|.
  long long count = n;
  // For n = -12 the count is 8, and elements 8 to 11 stay as they were.
  if (n < 0) {
    count = 1;
    while (count * 2 <= -static_cast<long long>(n)) count *= 2;
  }
  const int m = static_cast<int>(count);
  const fftplan::Scratch scratch(fftplan::Slot::kInput, sizeof(std::complex<double>) * static_cast<std::size_t>(m));
  if (!scratch.ok()) return 12;
  std::complex<double>* data = scratch.complex();
  for (int i = 0; i < m; ++i) data[i] = {re[i], im[i]};
  if (!fftplan::ComplexTransform(data, m, n > 0 ? -1 : 1)) return 12;
  const double scale = n > 0 ? n : 1;
  for (int i = 0; i < m; ++i) {
    re[i] = data[i].real() / scale;
    im[i] = data[i].imag() / scale;
  }
  return 0;
}

double sample_mean(const double* samples, int n) {
  double sum = 0.0;
  for (int i = 0; i < n; ++i) sum += samples[i];
  return sum / n;
}

int remove_mean(double* out, const double* x) {
  Shape s;
  if (const int rc = get_shape(x, &s)) return rc;
  if (s.cls != kRow && s.cls != kColumn) return 10;
  const int n = s.r * s.c;
  const double mean = sample_mean(x + 2, n);
  out[0] = x[0];
  out[1] = x[1];
  for (int i = 0; i < n; ++i) out[2 + i] = x[2 + i] - mean;
  return 0;
}

}  // namespace kvoservo
