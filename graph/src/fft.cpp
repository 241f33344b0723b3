// The amplitude spectrum of a sampled curve: mean removal, Hann window,
// transform scaled by 1/n (real input, on FFTW), amplitude 4|X|/n in dB
// over frequency in Hz.

#include <cmath>
#include <complex>

#include "CURVCALC32/curvcalc.h"
#include "fftplan/fftplan.h"
#include "period.h"

using namespace curvcalc;

namespace {

constexpr double kPi = 3.141592653589793;

// A bin of amplitude below this (exactly 0 in practice, where a window or a
// symmetric signal cancels a bin) is shown at -400 dB instead of failing
// the whole spectrum.
constexpr double kAmplitudeFloor = 1e-20;

bool IsPowerOfTwo(long long n) { return n > 0 && (n & (n - 1)) == 0; }

// The Hann window of n points, made once per length and kept.
constexpr int kHannTable = 1;

void FillHann(double* values, int n) {
  for (int k = 0; k < n; ++k) values[k] = 0.5 - 0.5 * std::cos(2.0 * kPi * k / (n - 1));
}

}  // namespace

extern "C" {

int grphConvertExtDataFFT(const _stFFTConvData* in, _stFFTConvResult* out) {
  if (!in || !out || !in->data || !out->frequency || !out->amplitude) return GRPH_BAD_ARGUMENT;
  if (!(in->period >= kMinPeriod)) return GRPH_BAD_ARGUMENT;
  const int n = in->count;
  if (n < 4 || n > (1 << 30) || !IsPowerOfTwo(n)) return GRPH_BAD_ARGUMENT;
  // One pass for the mean and for a constant curve, which has no spectrum:
  // every bin is 0 after mean removal.
  const double* data = in->data;
  double sum = 0.0;
  bool constant = true;
  for (int k = 0; k < n; ++k) {
    sum += data[k];
    constant = constant && data[k] == data[0];
  }
  if (constant) return GRPH_FAILED;
  const double mean = sum / n;

  const auto hann = fftplan::Table(kHannTable, n, FillHann);
  const fftplan::Scratch input(fftplan::Slot::kInput, sizeof(double) * static_cast<std::size_t>(n));
  const fftplan::Scratch output(fftplan::Slot::kBins, sizeof(std::complex<double>) * (static_cast<std::size_t>(n / 2) + 1));
  if (!hann || !input.ok() || !output.ok()) return GRPH_FAILED;
  double* work = input.real();
  const std::complex<double>* bins = output.complex();
  for (int k = 0; k < n; ++k) work[k] = (data[k] - mean) * (*hann)[k];
  if (!fftplan::RealForward(work, n, output.complex())) return GRPH_FAILED;

  // Element k is bin k, at k / (n T) Hz; bin n - k of a real curve is the
  // conjugate of bin k and has the same amplitude.
  const double ts = in->period / 1000.0;
  for (int k = 0; k <= n / 2; ++k) {
    const double re = bins[k].real() / n;
    const double im = bins[k].imag() / n;
    const double amplitude = 4.0 * std::sqrt(re * re + im * im);
    out->amplitude[k] = 20.0 * std::log10(amplitude < kAmplitudeFloor ? kAmplitudeFloor : amplitude);
  }
  for (int k = n / 2 + 1; k < n; ++k) out->amplitude[k] = out->amplitude[n - k];
  for (int k = 0; k < n; ++k) out->frequency[k] = k / (n * ts);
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
