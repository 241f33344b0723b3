// Amplitude spectra of a sampled signal: fft_win_offset and the older fft_win.
// Element k of a spectrum is bin k, at the angular frequency 2 pi k/(N T);
// bin 0 is the constant part, at frequency 0.

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <vector>

#include "buffer.h"
#include "fft.h"
#include "fftplan/fftplan.h"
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

// The window of n samples as a kept table: computed once per length, not
// one cosine per sample and call.
template <int W>
void fill_offset_window(double* values, int n) {
  for (int i = 0; i < n; ++i) values[i] = offset_window(W, i, n);
}

constexpr int kOffsetWindowTables = 100;  // table kinds 101 .. 103
constexpr fftplan::TableFill kOffsetWindowFill[] = {nullptr, fill_offset_window<kHann>,
                                                    fill_offset_window<kHamming>, fill_offset_window<kHammingSinc>};

// The transform's input and its bins 0 .. n/2, in the thread's kept work memory.
struct RealTransform {
  explicit RealTransform(int n)
      : input(fftplan::Slot::kInput, sizeof(double) * static_cast<std::size_t>(n)),
        bins(fftplan::Slot::kBins, sizeof(std::complex<double>) * (static_cast<std::size_t>(n / 2) + 1)) {}
  fftplan::Scratch input;
  fftplan::Scratch bins;
};

// bin_frequency(k, n, T) for k = 0 .. n-1, as one loop the compiler vectorizes.
void write_bin_frequencies(double* row, int n, double T) {
  row[0] = bin_frequency(0, n, T);
  const double span = T * n;
  for (int k = 1; k < n; ++k) row[k] = 2.0 * M_PI * k / span;
}

int spectrum_with_offset(double* out, double* x, double offset, int mode, double T) {
  Shape s;
  if (const int rc = get_shape(x, &s)) return rc;
  if (s.cls != kRow && s.cls != kColumn) return 10;
  if (mode < 0 || mode % 10 > 2 || (mode / 10) % 10 > 3 || T < 0.0) return 11;
  const int n = s.r * s.c;
  const int prepare = mode % 10;
  const int window = (mode / 10) % 10;

  // Offset or mean, then the window, in one pass into the transform's input.
  const double shift = prepare == 2 ? sample_mean(x + 2, n) : offset;
  std::shared_ptr<const std::vector<double>> table;
  if (window != kRectangular) {
    table = fftplan::Table(kOffsetWindowTables + window, n, kOffsetWindowFill[window]);
    if (!table) return 12;
  }
  const RealTransform t(n);
  if (!t.input.ok() || !t.bins.ok()) return 12;
  double* work = t.input.real();
  const double* samples = x + 2;
  for (int i = 0; i < n; ++i) {
    double v = prepare == 0 ? samples[i] : samples[i] - shift;
    if (table) v *= (*table)[i];
    work[i] = v;
  }
  const std::complex<double>* bins = t.bins.complex();
  if (!fftplan::RealForward(work, n, t.bins.complex())) return 12;

  // Bin n - k of a real signal is the conjugate of bin k: one amplitude for both.
  const double h = amplitude_factor(window);
  write_header(out, 2, n, 1);
  for (int k = 0; k <= n / 2; ++k) {
    const double re = bins[k].real() / n;
    const double im = bins[k].imag() / n;
    out[2 + k] = h * std::sqrt(re * re + im * im);
  }
  for (int k = n / 2 + 1; k < n; ++k) out[2 + k] = out[2 + n - k];
  write_bin_frequencies(out + 2 + n, n, T);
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
  const RealTransform t(length);
  if (!t.input.ok() || !t.bins.ok()) return 12;
  std::copy(s.begin(), s.begin() + length, t.input.real());
  const std::complex<double>* bins = t.bins.complex();
  if (!fftplan::RealForward(t.input.real(), length, t.bins.complex())) return 12;
  // The transform is unscaled, as the sums here are. The short path's
  // imaginary row carries the opposite sign of the transform's, as it always
  // has; bin k above length/2 is the conjugate of bin length - k.
  const double sign = n < 257 ? -1.0 : 1.0;
  const double divisor = n / 2 > 0 ? n / 2 : 1;  // a single sample would divide by 0
  const std::size_t l = static_cast<std::size_t>(length);
  write_header(out, 5, length, 1);
  for (int k = 0; k < length; ++k) {
    const bool mirrored = k > length / 2;
    const std::complex<double> bin = bins[mirrored ? length - k : k];
    const double xr = bin.real();
    const double xi = sign * (mirrored ? -bin.imag() : bin.imag());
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
