// Amplitude spectra of a sampled signal: fft_win_offset and the older fft_win.
// Element k of a spectrum is bin k, at the angular frequency 2 pi k/(N T);
// bin 0 is the constant part, at frequency 0.

#include <cmath>
#include <vector>

#include "buffer.h"
#include "fft.h"
#include "guard.h"
#include "kvoservo/kvoservo.h"

using namespace kvoservo;

namespace {

enum Window { kRectangular = 0, kHann = 1, kHamming = 2, kHammingSinc = 3 };

// The window value of sample i of n, over cos(2 pi i/(n - 1)).
double offset_window(int window, int i, int n) {
  const double span = n > 1 ? n - 1 : 1;
  const double c = std::cos(2.0 * M_PI * i / span);
  switch (window) {
    case kHann:
      return 0.5 - 0.5 * c;
    case kHamming:
      return 0.54 - 0.46 * c;
    case kHammingSinc: {
      const double a = 4.0 * M_PI * i / span;
      const double sinc = 2 * i == n - 1 ? 1.0 : std::sin(a) / (a - 2.0 * M_PI);
      return (0.54 - 0.46 * c) * sinc;
    }
    default:
      return 1.0;
  }
}

double amplitude_factor(int window) {
  if (window == kRectangular) return 2.0;
  if (window == kHammingSinc) return 8.0;
  return 4.0;
}

double bin_frequency(int k, int n, double T) {
  if (k == 0) return 0.0;  // also for T = 0
  return 2.0 * M_PI * k / (T * n);
}

int spectrum_with_offset(double* out, double* x, double offset, int mode, double T) {
  Shape s;
  if (const int rc = get_shape(x, &s)) return rc;
  if (s.cls != kRow && s.cls != kColumn) return 10;
  if (mode < 0 || mode % 10 > 2 || (mode / 10) % 10 > 3 || T < 0.0) return 11;
  const int n = s.r * s.c;
  const int prepare = mode % 10;
  const int window = (mode / 10) % 10;
  std::vector<double> work(2 + static_cast<std::size_t>(n));
  if (prepare == 2) {
    if (const int rc = remove_mean(work.data(), x)) return rc;
  } else {
    std::copy(x, x + 2 + n, work.begin());
    if (prepare == 1) {
      for (int i = 0; i < n; ++i) work[2 + i] -= offset;
    }
  }
  std::vector<double> re(work.begin() + 2, work.end());
  std::vector<double> im(n, 0.0);
  for (int i = 0; i < n; ++i) re[i] *= offset_window(window, i, n);
  if (const int rc = fft_core(re.data(), im.data(), n)) return rc;
  const double h = amplitude_factor(window);
  write_header(out, 2, n, 1);
  for (int i = 0; i < n; ++i) {
    out[2 + i] = h * std::sqrt(re[i] * re[i] + im[i] * im[i]);
    out[2 + n + i] = bin_frequency(i, n, T);
  }
  return 0;
}

// The older variant's window at position i = 1 .. n (sample i - 1), over
// phi = 2 pi (i - n/2)/n; every one of the n samples is windowed.
double centred_window(int window, int i, int n) {
  const int centre = n / 2;
  const double phi = 2.0 * M_PI * (i - centre) / n;
  const double hamming = 0.54 + 0.46 * std::cos(phi);
  switch (window) {
    case kHann:
      return (1.0 + std::cos(phi)) / 2.0;
    case kHamming:
      return hamming;
    case kHammingSinc:
      return i == centre ? hamming : hamming * std::sin(2.0 * phi) / (2.0 * phi);
    default:
      return 1.0;
  }
}

int older_spectrum(double* out, double* x, double window_arg, double T) {
  const double rows = std::trunc(x[0]);
  const double cols = std::trunc(x[1]);
  if (!(rows > 0.0) || !(cols > 0.0) || cols > static_cast<double>(kMaxElements)) return 3;
  const int n = static_cast<int>(cols);
  const int window = std::fabs(window_arg) < 8.0 ? static_cast<int>(window_arg) : -1;
  std::vector<double> s(x + 2, x + 2 + n);
  double sum = 0.0;
  for (int j = 0; j < n; ++j) {
    s[j] *= centred_window(window, j + 1, n);
    sum += s[j];
  }
  for (double& v : s) v -= sum / n;

  int length = n;
  if (n >= 257) {
    length = 256;
    while (length * 2 <= n) length *= 2;
  }
  std::vector<double> re(s.begin(), s.begin() + length);
  std::vector<double> im(length, 0.0);
  fft_core(re.data(), im.data(), length);
  // fft_core scales by 1/length; the sums here are unscaled. The short path's
  // imaginary row carries the opposite sign of the transform's, as it always has.
  const double sign = n < 257 ? -1.0 : 1.0;
  const double divisor = n / 2 > 0 ? n / 2 : 1;  // a single sample would divide by 0
  const std::size_t l = static_cast<std::size_t>(length);
  write_header(out, 5, length, 1);
  for (int k = 0; k < length; ++k) {
    const double xr = re[k] * length;
    const double xi = sign * im[k] * length;
    out[2 + k] = std::sqrt(xr * xr + xi * xi) / divisor;
    out[2 + 2 * l + k] = bin_frequency(k, length, T);
    out[2 + 3 * l + k] = xr;
    out[2 + 4 * l + k] = xi;
  }
  return 0;
}

}  // namespace

extern "C" {

int fft_win_offset(double* out, double* x, double offset, int mode, double T) {
  return guarded([&] { return spectrum_with_offset(out, x, offset, mode, T); });
}

int fft_win(double* out, double* x, double window, double T) {
  return guarded([&] { return older_spectrum(out, x, window, T); });
}

}  // extern "C"
