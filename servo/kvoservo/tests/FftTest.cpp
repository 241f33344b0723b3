// Windowed spectra and the transform behind them.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "buffers.h"
#include "fft.h"
#include "kvoservo/kvoservo.h"
#include "reference_transform.h"

using kvotest::Buf;
using kvotest::kUnwritten;
using kvotest::Near;
using kvotest::Out;

namespace {

std::vector<double> Signal(const std::vector<double>& samples, bool column = false) {
  std::vector<double> b = {column ? static_cast<double>(samples.size()) : 1.0,
                           column ? 1.0 : static_cast<double>(samples.size())};
  b.insert(b.end(), samples.begin(), samples.end());
  return Buf(b);
}

// A whole number of cycles in the record puts the sine on a single bin without leakage, which the
// amplitude tests depend on.
std::vector<double> Sine(int n, double cycles, double amplitude) {
  std::vector<double> x(n);
  for (int i = 0; i < n; ++i) x[i] = amplitude * std::sin(2 * M_PI * cycles * i / n);
  return x;
}

// A direct sum of n * n terms that works for any length. The factor 2/n returns a sine's own
// amplitude, since its bin sums to amplitude * n/2; bin 0 gets the same factor.
std::vector<double> DirectAmplitudes(const std::vector<double>& x) {
  const int n = static_cast<int>(x.size());
  std::vector<double> a(n);
  for (int k = 0; k < n; ++k) {
    std::complex<double> sum = 0.0;
    for (int j = 0; j < n; ++j) sum += x[j] * std::polar(1.0, -2 * M_PI * j * k / n);
    a[k] = 2 * std::abs(sum) / n;
  }
  return a;
}

TEST(KvoFft, ImpulseGivesAFlatSpectrumOnTheBinFrequencies) {
  auto x = Signal({1, 0, 0, 0});
  auto out = Out();
  ASSERT_EQ(fft_win_offset(out.data(), x.data(), 0, 0, 0.001), 0);
  const double step = 2 * M_PI / (4 * 0.001);
  // An impulse sums to 1 in every bin, and 2 * 1 / 4 is 0.5. The second row steps by 2 pi / (n T),
  // and the marker at the end shows that nothing is written past the two rows.
  EXPECT_TRUE(Near(out, {2, 4, 0.5, 0.5, 0.5, 0.5, 0, step, 2 * step, 3 * step, kUnwritten}, 1e-12));
}

// A resonance must show at its own frequency: 8 cycles in 64 samples at 1 ms is 125 Hz.
TEST(KvoFft, PeakSitsAtTheSignalsFrequency) {
  auto x = Signal(Sine(64, 8, 3.0));
  auto out = Out(200);
  ASSERT_EQ(fft_win_offset(out.data(), x.data(), 0, 0, 0.001), 0);
  int peak = 0;
  // Only the lower half is searched, because the spectrum of a real signal repeats itself mirrored
  // in the upper half.
  for (int k = 1; k < 32; ++k) {
    if (out[2 + k] > out[2 + peak]) peak = k;
  }
  EXPECT_EQ(peak, 8);
  // Bin 8 of 64 samples at 1 ms is 8 / 0.064 s = 125 Hz.
  EXPECT_NEAR(out[2 + 64 + peak], 2 * M_PI * 125, 1e-9);
  EXPECT_NEAR(out[2 + peak], 3.0, 1e-12);
}

TEST(KvoFft, WindowAmplitudes) {
  const int n = 64;
  struct Case {
    int mode;
    double expected;
    double tol;
  };
  // The tens digit selects the window. The windowed spectra are scaled by twice the factor of the
  // plain one, so the Hann window, whose weights sum to (n - 1)/2, leaves (n - 1)/n of the
  // amplitude. The Hamming window with its mean near 0.54 gives about 1.08 times the amplitude.
  // The wider tolerances allow for the leakage of a window that divides by n - 1.
  const Case cases[] = {{0, 2.0, 1e-12}, {10, 2.0 * (n - 1) / n, 1e-2}, {20, 2.0 * 1.08, 3e-2}};
  for (const auto& c : cases) {
    auto x = Signal(Sine(n, 8, 2.0));
    auto out = Out(200);
    ASSERT_EQ(fft_win_offset(out.data(), x.data(), 0, c.mode, 0.001), 0);
    EXPECT_NEAR(out[2 + 8], c.expected, c.tol) << c.mode;
  }
}

TEST(KvoFft, NotAPowerOfTwoMatchesTheDirectTransform) {
  const std::vector<double> samples = {0.3, -1.2, 2.5, 0.7, -0.4, 1.1};
  auto x = Signal(samples);
  auto out = Out();
  ASSERT_EQ(fft_win_offset(out.data(), x.data(), 0, 0, 0.01), 0);
  EXPECT_TRUE(Near({out.begin() + 2, out.begin() + 8}, DirectAmplitudes(samples), 1e-12));
}

// The window of the offset spectrum from its definition.
double OffsetWindow(int window, int i, int n) {
  // The division by n - 1 makes the window symmetric: the first and the last sample get the same
  // weight.
  const double c = std::cos(2 * M_PI * i / (n - 1));
  const double hamming = 0.54 - 0.46 * c;
  if (window == 1) return 0.5 - 0.5 * c;
  if (window == 2) return hamming;
  if (window == 3) {
    const double a = 4 * M_PI * i / (n - 1);
    // At the middle sample a is 2 pi and the quotient would be 0/0. Its limit is 1, so the plain
    // Hamming value is used. This happens only for odd lengths, for example i = 504 at n = 1009.
    return 2 * i == n - 1 ? hamming : hamming * std::sin(a) / (a - 2 * M_PI);
  }
  return 1.0;
}

// Every mode at lengths of every kind, against the radix-2 transform the
// spectrum used to run on (powers of two) and against direct sums (other
// lengths, prime ones and those with a large prime factor among them):
// amplitudes within 1e-12 of the row's largest, frequencies to the bit.
TEST(KvoFft, SpectrumAgreesWithTheReferenceTransformAtEveryLength) {
  const int lengths[] = {4, 6, 64, 1000, 1009, 1024, 10000, 65536, 65537};
  const int modes[] = {0, 11, 12, 21, 32};
  const double offset = 0.7;
  const double T = 0.000125;
  for (const int n : lengths) {
    std::vector<double> samples(n);
    for (int i = 0; i < n; ++i) samples[i] = 2.0 + std::sin(0.01 * i) + 0.3 * std::sin(1.3 * i) + 0.05 * i / n;
    double sum = 0;
    for (const double v : samples) sum += v;
    const auto bins = fftreference::BinsToCheck(n);
    auto x = Signal(samples);
    for (const int mode : modes) {
      const int window = mode / 10;
      // The units digit selects what is subtracted before windowing: 0 nothing, 1 the offset
      // argument, 2 the mean of the samples. Mode 32 is thus window 3 with the mean removed.
      const double shift = mode % 10 == 2 ? sum / n : mode % 10 == 1 ? offset : 0.0;
      std::vector<double> prepared(n);
      for (int i = 0; i < n; ++i) prepared[i] = (samples[i] - shift) * OffsetWindow(window, i, n);
      // The spectrum's scale depends on the window: 2 without one, 4 for Hann and Hamming, 8 for
      // window 3.
      const double h = window == 0 ? 2.0 : window == 3 ? 8.0 : 4.0;
      auto expected = fftreference::Magnitudes(prepared, bins);
      double largest = 0;
      // Scales each expected value in place and tracks the largest, which sets the tolerance; a
      // tiny bin could not be held to 1e-12 of its own size.
      for (double& a : expected) largest = std::max(largest, a *= h);

      // Exactly the header and two rows, with no spare elements.
      std::vector<double> out(2 + 2 * static_cast<std::size_t>(n));
      ASSERT_EQ(fft_win_offset(out.data(), x.data(), offset, mode, T), 0) << n;
      ASSERT_EQ(out[0], 2);
      ASSERT_EQ(out[1], n);
      for (std::size_t b = 0; b < bins.size(); ++b) {
        ASSERT_NEAR(out[2 + bins[b]], expected[b], 1e-12 * largest) << "n " << n << ", mode " << mode << ", bin " << bins[b];
      }
      for (int i = 0; i < n; ++i) {
        // The comparison is exact, so the order of the operations matters: an equivalent formula
        // may round differently in the last bit.
        const double frequency = i == 0 ? 0.0 : 2.0 * M_PI * i / (T * n);
        ASSERT_EQ(out[2 + n + i], frequency) << "n " << n << ", element " << i;
      }
    }
  }
}

// The samples have the mean 5.5. Removing it beforehand (mode 30), by the mean (32) or by the
// offset argument (31) must therefore give one spectrum, for a row and a column alike.
TEST(KvoFft, OffsetAndMeanAndColumnForm) {
  const std::vector<double> samples = {5, 7, 3, 9, 6, 4, 8, 2};
  std::vector<double> centred = samples;
  for (double& v : centred) v -= 5.5;
  auto reference = Signal(centred);
  auto expected = Out();
  ASSERT_EQ(fft_win_offset(expected.data(), reference.data(), 0, 30, 0.001), 0);
  for (const bool column : {false, true}) {
    auto x = Signal(samples, column);
    auto by_mean = Out();
    auto by_offset = Out();
    ASSERT_EQ(fft_win_offset(by_mean.data(), x.data(), 0, 32, 0.001), 0);
    ASSERT_EQ(fft_win_offset(by_offset.data(), x.data(), 5.5, 31, 0.001), 0);
    // 18 values are the header and two rows of 8.
    EXPECT_TRUE(Near(by_mean, {expected.begin(), expected.begin() + 18}, 1e-12)) << column;
    EXPECT_TRUE(Near(by_offset, {expected.begin(), expected.begin() + 18}, 1e-12)) << column;
  }
}

TEST(KvoFft, ModeAndShapeErrors) {
  auto x = Signal({1, 2, 3, 4});
  auto complex_x = Buf({-1, -2, 1, 2, 0, 0});
  auto matrix = Buf({2, 3, 1, 2, 3, 4, 5, 6});
  struct Case {
    double* x;
    int mode;
    double T;
    int code;
  };
  // Modes 3 and 13 have an undefined units digit and 42 an undefined window, while 112 is
  // accepted. The last two cases expect success and show that the table's signal is valid in
  // itself.
  const Case cases[] = {{x.data(), 3, 0.001, 11},      {x.data(), 13, 0.001, 11},     {x.data(), -1, 0.001, 11},
                        {x.data(), 42, 0.001, 11},     {x.data(), 0, -0.001, 11},     {complex_x.data(), 0, 0.001, 10},
                        {matrix.data(), 0, 0.001, 10}, {x.data(), 32, 0.001, 0},      {x.data(), 112, 0.001, 0}};
  for (const auto& c : cases) {
    auto out = Out();
    EXPECT_EQ(fft_win_offset(out.data(), c.x, 0, c.mode, c.T), c.code) << c.mode;
    if (c.code == 0) continue;
    EXPECT_EQ(out[0], kUnwritten) << c.mode;
  }
  // Mode 112 has to behave as mode 12; the comparison covers the whole buffers, including the
  // elements neither call writes.
  auto a = Out();
  auto b = Out();
  ASSERT_EQ(fft_win_offset(a.data(), x.data(), 0, 112, 0.001), 0);
  ASSERT_EQ(fft_win_offset(b.data(), x.data(), 0, 12, 0.001), 0);
  EXPECT_EQ(a, b);
}

TEST(KvoFft, CoreForwardThenInverseGivesTheSignalBack) {
  std::vector<double> re = {1, 2, 3, 4, 5, 6, 7, 8};
  std::vector<double> im = {0, -1, 0, 1, 0, 2, 0, -2};
  const auto re0 = re;
  const auto im0 = im;
  ASSERT_EQ(kvoservo::fft_core(re.data(), im.data(), 8), 0);
  // The forward transform divides by n, so bin 0 is the mean: 36 / 8 = 4.5. The inverse, chosen by
  // a negative length, then needs no further scaling to restore the signal.
  EXPECT_NEAR(re[0], 4.5, 1e-15);  // the mean
  ASSERT_EQ(kvoservo::fft_core(re.data(), im.data(), -8), 0);
  EXPECT_TRUE(Near(re, re0, 1e-13));
  EXPECT_TRUE(Near(im, im0, 1e-13));
  EXPECT_EQ(kvoservo::fft_core(re.data(), im.data(), 0), 8);
}

// The older variant's spectrum straight from its definition, over all n samples.
std::vector<double> OlderReference(const std::vector<double>& x, int window, int length) {
  const int n = static_cast<int>(x.size());
  std::vector<double> s(n);
  double sum = 0;
  for (int j = 0; j < n; ++j) {
    // n / 2 is an integer division, and the window peaks at j = n/2 - 1: for n = 6 the weight is 1
    // at j = 2 and 0 at j = 5.
    const double phi = 2 * M_PI * (j + 1 - n / 2) / n;
    const double w = window == 1 ? (1 + std::cos(phi)) / 2 : 1.0;
    s[j] = x[j] * w;
    sum += s[j];
  }
  std::vector<double> amp(length);
  for (int k = 0; k < length; ++k) {
    std::complex<double> total = 0.0;
    // The mean is that of all n windowed samples, although the transform itself runs over the
    // first length samples only.
    for (int j = 0; j < length; ++j) total += (s[j] - sum / n) * std::polar(1.0, -2 * M_PI * j * k / length);
    // The divisor comes from n and not from the transform length: 300 samples transformed over 256
    // are divided by 150.
    amp[k] = std::abs(total) / (n / 2);
  }
  return amp;
}

TEST(KvoFft, OlderVariantUsesEverySample) {
  struct Case {
    int n;
    int window;
    int length;
  };
  // Of these, only 300 samples are cut, to 256; 6, 256 and 512 keep their full length.
  const Case cases[] = {{6, 0, 6}, {6, 1, 6}, {256, 1, 256}, {300, 1, 256}, {512, 0, 512}};
  for (const auto& c : cases) {
    std::vector<double> samples(c.n);
    for (int i = 0; i < c.n; ++i) samples[i] = std::sin(0.7 * i) + 0.01 * i * i / c.n;
    samples.back() = 5.0;  // the last sample counts too
    auto x = Signal(samples);
    // Room for five rows and a few spare elements.
    auto out = Out(2 + 5 * c.length + 8);
    ASSERT_EQ(fft_win(out.data(), x.data(), c.window, 0.001), 0) << c.n;
    ASSERT_EQ(out[0], 5);
    ASSERT_EQ(out[1], c.length) << c.n;
    EXPECT_TRUE(Near({out.begin() + 2, out.begin() + 2 + c.length}, OlderReference(samples, c.window, c.length),
                     1e-9))
        << c.n;
    EXPECT_EQ(out[2 + c.length], kUnwritten);  // row 1 stays as it was
    // The frequency step follows from the transform length, not from the number of samples.
    EXPECT_NEAR(out[2 + 2 * c.length + 1], 2 * M_PI / (c.length * 0.001), 1e-9);
    EXPECT_EQ(out[2 + 2 * c.length], 0.0);
  }
  // Rows 3 and 4 against the reference transforms: the direct sums below
  // 257 samples (row 4 the sine sum), the radix-2 transform above (row 4
  // the imaginary part).
  for (const int n : {100, 251, 300, 512, 1500}) {
    std::vector<double> samples(n);
    for (int i = 0; i < n; ++i) samples[i] = std::sin(0.37 * i) + 0.2 * i / n;
    int length = n;
    // From 257 samples on, the length is the largest power of two that fits: 300 gives 256, 512
    // stays and 1500 gives 1024.
    if (n >= 257) {
      length = 256;
      while (length * 2 <= n) length *= 2;
    }
    double sum = 0;
    std::vector<double> s(n);
    // Stores the windowed sample and adds it to the sum in one expression.
    for (int j = 0; j < n; ++j) sum += s[j] = samples[j] * 0.5 * (1 + std::cos(2 * M_PI * (j + 1 - n / 2) / n));
    std::vector<double> re(length), im(length, 0.0);
    for (int j = 0; j < length; ++j) re[j] = s[j] - sum / n;
    double largest = 0;
    if (n >= 257) {
      fftreference::Radix2(re, im);
      for (int k = 0; k < length; ++k) {
        // Rows 3 and 4 hold plain sums, so the division by the length in the reference transform
        // is undone here.
        re[k] *= length;
        im[k] *= length;
      }
    } else {
      // The input is copied because re is overwritten bin by bin while later bins still need all
      // the samples.
      const std::vector<double> row = re;
      for (int k = 0; k < length; ++k) {
        const auto bin = fftreference::DirectBin(row, k) * static_cast<double>(length);
        re[k] = bin.real();
        // The sine sum is the negative of the imaginary part, hence the sign here but not in the
        // branch above.
        im[k] = -bin.imag();
      }
    }
    for (int k = 0; k < length; ++k) largest = std::max(largest, std::hypot(re[k], im[k]));
    auto x = Signal(samples);
    auto out = Out(2 + 5 * length + 8);
    ASSERT_EQ(fft_win(out.data(), x.data(), 1, 0.001), 0) << n;
    ASSERT_EQ(out[1], length);
    for (int k = 0; k < length; ++k) {
      ASSERT_NEAR(out[2 + 3 * length + k], re[k], 1e-12 * largest) << n << " bin " << k;
      ASSERT_NEAR(out[2 + 4 * length + k], im[k], 1e-12 * largest) << n << " bin " << k;
      // The amplitudes are the sums divided by n / 2, so their tolerance is divided by the same
      // number.
      ASSERT_NEAR(out[2 + k], std::hypot(re[k], im[k]) / (n / 2), 1e-12 * largest / (n / 2)) << n << " bin " << k;
    }
  }
  // A header with zero rows is refused even though values follow it, and the output stays
  // unwritten.
  auto empty = Buf({0, 4, 1, 2, 3, 4});
  auto out = Out();
  EXPECT_EQ(fft_win(out.data(), empty.data(), 0, 0.001), 3);
  EXPECT_EQ(out[0], kUnwritten);
}

}  // namespace
