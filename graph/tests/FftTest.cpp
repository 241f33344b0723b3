// Amplitude spectrum: lengths, frequency axis, zero bins, constant curves.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "CURVCALC32/curvcalc.h"
#include "reference_transform.h"

namespace {

// Result of one conversion. Both vectors have one entry per input sample, although count reports
// only half as many, because the conversion fills all n bins.
struct Spectrum {
  int rc;
  int count;
  std::vector<double> frequency, amplitude;
};

Spectrum Transform(std::vector<double> data, double period) {
  const int n = static_cast<int>(data.size());
  // At least one element, so the output pointers stay usable for empty data; the -1 shows whether
  // count was written.
  Spectrum s{0, -1, std::vector<double>(std::max(n, 1)), std::vector<double>(std::max(n, 1))};
  const _stFFTConvData in{data.data(), n, period};
  _stFFTConvResult out{s.frequency.data(), s.amplitude.data(), -1};
  s.rc = grphConvertExtDataFFT(&in, &out);
  s.count = out.count;
  return s;
}

TEST(Spectrum, Lengths) {
  struct Case { int n; int rc; };
  const Case cases[] = {{3, 2}, {4, 0}, {6, 2}, {1024, 0}, {1000, 2}};
  for (const auto& c : cases) {
    std::vector<double> data(c.n);
    // The curve must vary, as a constant one fails with 1 and would hide the verdict on the
    // length.
    for (int i = 0; i < c.n; ++i) data[i] = std::sin(0.7 * i) + 0.01 * i;
    const Spectrum s = Transform(data, 1.0);
    EXPECT_EQ(s.rc, c.rc) << c.n;
    if (c.rc == 0) {
      EXPECT_EQ(s.count, c.n / 2) << c.n;
    }
  }
  std::vector<double> data(8, 1.0);
  data[3] = 2;
  EXPECT_EQ(Transform(data, 0.0).rc, 2);
}

TEST(Spectrum, SineLandsInItsBinAtKOverNT) {
  const int n = 64;
  std::vector<double> data(n);
  for (int i = 0; i < n; ++i) data[i] = std::sin(2 * M_PI * 8 * i / n);
  const Spectrum s = Transform(data, 1.0);
  ASSERT_EQ(s.rc, 0);
  // Only the lower half is searched: the spectrum of real data is mirrored, so bin 56 would match
  // bin 8.
  const int peak = static_cast<int>(std::max_element(s.amplitude.begin(), s.amplitude.begin() + n / 2) -
                                    s.amplitude.begin());
  EXPECT_EQ(peak, 8);
  EXPECT_DOUBLE_EQ(s.frequency[8], 125.0);  // 8 / (64 x 1 ms)
  EXPECT_DOUBLE_EQ(s.frequency[0], 0.0);

  // The tick form with the same period.
  std::vector<double> freq(n), amp(n);
  // 9 ticks round down to 8, a period of 8/9 ms, which moves bin 8 from 125 Hz to 140.625 Hz.
  const _stFFTConvTickData tick{data.data(), static_cast<uint32_t>(n), 9};
  _stFFTConvResult out{freq.data(), amp.data(), 0};
  ASSERT_EQ(grphConvertFFT(&tick, &out), 0);
  EXPECT_NEAR(freq[8], 8 / (64 * 0.0008888888888888888), 1e-9);
  const _stFFTConvTickData badTicks{data.data(), static_cast<uint32_t>(n), 0};
  EXPECT_EQ(grphConvertFFT(&badTicks, &out), 2);
}

// Against the radix-2 transform the spectrum used to run on: the linear
// amplitudes within 1e-12 of the largest, the frequencies to the bit.
TEST(Spectrum, AgreesWithTheReferenceTransform) {
  for (const int n : {4, 64, 4096, 1 << 16}) {
    std::vector<double> data(n);
    for (int i = 0; i < n; ++i) data[i] = 3.0 + std::sin(0.01 * i) + 0.3 * std::sin(1.3 * i) + 1e-3 * i;
    double sum = 0;
    for (const double v : data) sum += v;
    std::vector<double> windowed(n);
    // Repeats the preparation the spectrum is expected to apply: the mean is removed first, then a
    // Hann window is applied whose n - 1 divisor brings both end samples to zero.
    for (int k = 0; k < n; ++k) windowed[k] = (data[k] - sum / n) * (0.5 - 0.5 * std::cos(2.0 * M_PI * k / (n - 1)));
    const auto expected = fftreference::Magnitudes(windowed, fftreference::BinsToCheck(n));
    // The tolerance is tied to the largest amplitude, since bins near zero hold mostly rounding
    // error and could not meet a relative limit of their own.
    const double largest = 4 * *std::max_element(expected.begin(), expected.end());

    const Spectrum s = Transform(data, 0.25);
    ASSERT_EQ(s.rc, 0) << n;
    for (int k = 0; k < n; ++k) {
      // Amplitudes come back in dB, so they are made linear again before comparing.
      ASSERT_NEAR(std::pow(10.0, s.amplitude[k] / 20), 4 * expected[k], 1e-12 * largest) << n << " bin " << k;
      ASSERT_EQ(s.frequency[k], k / (n * 0.00025)) << n << " bin " << k;
    }
  }
}

TEST(Spectrum, ZeroBinIsShownAtTheFloorAndConstantFails) {
  // Hann on 4 samples keeps only the middle two, which cancel in bin 0.
  const Spectrum s = Transform({1, -1, 1, -1}, 1.0);
  ASSERT_EQ(s.rc, 0);
  // The window weights are 0, 0.75, 0.75, 0, so bin 0 sums to about -0.75 + 0.75. The range
  // demands a finite floor where the logarithm of zero would give minus infinity.
  EXPECT_LE(s.amplitude[0], -300.0);
  EXPECT_GE(s.amplitude[0], -400.0);
  EXPECT_TRUE(std::isfinite(s.amplitude[1]));

  // 0.1 has no exact binary form, so subtracting the mean may leave a tiny residue; the curve must
  // still count as constant.
  EXPECT_EQ(Transform(std::vector<double>(16, 0.1), 1.0).rc, 1);
}

}  // namespace
