// The amplitude spectrum of a sampled curve: mean removal, Hann window,
// radix-2 FFT scaled by 1/n, amplitude 4|X|/n in dB over frequency in Hz.

#include <cmath>
#include <new>
#include <vector>

#include "CURVCALC32/curvcalc.h"
#include "period.h"

using namespace curvcalc;

namespace {

constexpr double kPi = 3.141592653589793;

// A bin of amplitude below this (exactly 0 in practice, where a window or a
// symmetric signal cancels a bin) is shown at -400 dB instead of failing
// the whole spectrum.
constexpr double kAmplitudeFloor = 1e-20;

bool IsPowerOfTwo(long long n) { return n > 0 && (n & (n - 1)) == 0; }

bool IsConstant(const double* data, int n) {
  for (int i = 1; i < n; ++i) {
    if (data[i] != data[0]) return false;
  }
  return true;
}

// In-place forward transform (e^-i), every value divided by n.
bool Transform(double* re, double* im, int n) {
  std::vector<double> c;
  std::vector<double> s;
  try {
    c.resize(n / 2);
    s.resize(n / 2);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (int k = 0; k < n / 2; ++k) {
    c[k] = std::cos(2.0 * kPi * k / n);
    s[k] = std::sin(2.0 * kPi * k / n);
  }
  for (int i = 1, j = 0; i < n; ++i) {
    int bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j |= bit;
    if (i < j) {
      std::swap(re[i], re[j]);
      std::swap(im[i], im[j]);
    }
  }
  for (int size = 2; size <= n; size <<= 1) {
    const int half = size / 2;
    const int step = n / size;
    for (int start = 0; start < n; start += size) {
      for (int k = 0; k < half; ++k) {
        const double wr = c[k * step];
        const double wi = -s[k * step];
        const int a = start + k;
        const int b = a + half;
        const double tr = re[b] * wr - im[b] * wi;
        const double ti = re[b] * wi + im[b] * wr;
        re[b] = re[a] - tr;
        im[b] = im[a] - ti;
        re[a] += tr;
        im[a] += ti;
      }
    }
  }
  for (int k = 0; k < n; ++k) {
    re[k] /= n;
    im[k] /= n;
  }
  return true;
}

}  // namespace

extern "C" {

int grphConvertExtDataFFT(const _stFFTConvData* in, _stFFTConvResult* out) {
  if (!in || !out || !in->data || !out->frequency || !out->amplitude) return GRPH_BAD_ARGUMENT;
  if (!(in->period >= kMinPeriod)) return GRPH_BAD_ARGUMENT;
  const int n = in->count;
  if (n < 4 || n > (1 << 30) || !IsPowerOfTwo(n)) return GRPH_BAD_ARGUMENT;
  // A constant curve has no spectrum: every bin is 0 after mean removal.
  if (IsConstant(in->data, n)) return GRPH_FAILED;

  double* re = out->frequency;  // working storage until the last step
  double* im = out->amplitude;
  double sum = 0.0;
  for (int k = 0; k < n; ++k) sum += in->data[k];
  const double mean = sum / n;
  for (int k = 0; k < n; ++k) {
    re[k] = (in->data[k] - mean) * (0.5 - 0.5 * std::cos(2.0 * kPi * k / (n - 1)));
    im[k] = 0.0;
  }
  if (!Transform(re, im, n)) return GRPH_FAILED;

  // Element k is bin k, at k / (n T) Hz.
  const double ts = in->period / 1000.0;
  for (int k = 0; k < n; ++k) {
    const double amplitude = 4.0 * std::sqrt(re[k] * re[k] + im[k] * im[k]);
    out->amplitude[k] = 20.0 * std::log10(amplitude < kAmplitudeFloor ? kAmplitudeFloor : amplitude);
    out->frequency[k] = k / (n * ts);
  }
  out->count = n / 2;
  return GRPH_OK;
}

int grphConvertFFT(const _stFFTConvTickData* in, _stFFTConvResult* out) {
  if (!in || !ValidTicks(in->ticks)) return GRPH_BAD_ARGUMENT;
  if (in->count > (1u << 30)) return GRPH_BAD_ARGUMENT;
  const _stFFTConvData data{in->data, static_cast<int32_t>(in->count), TickPeriod(in->ticks)};
  return grphConvertExtDataFFT(&data, out);
}

}  // extern "C"
