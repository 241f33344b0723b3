// The transforms against direct sums, at lengths of every kind (powers of
// two, smooth, prime and with a large prime factor, which take the chirp
// convolution), and shared by threads.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>
#include <thread>
#include <vector>

#include "fftplan/fftplan.h"

namespace {

using Complex = std::complex<double>;
using fftplan::ComplexBuffer;
using fftplan::RealBuffer;

// Bin k of sum_j x_j e^(sign 2 pi i jk/n), twiddles indexed by jk mod n so
// that long rows keep their accuracy.
Complex DirectBin(const std::vector<Complex>& x, long long k, int sign) {
  const long long n = static_cast<long long>(x.size());
  Complex sum = 0.0;
  for (long long j = 0; j < n; ++j) sum += x[j] * std::polar(1.0, sign * 2 * M_PI * static_cast<double>(j * k % n) / n);
  return sum;
}

std::vector<Complex> Samples(int n, bool complex, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  std::vector<Complex> x(n);
  for (int j = 0; j < n; ++j) x[j] = {std::sin(0.01 * j) + 0.3 * value(random), complex ? value(random) : 0.0};
  return x;
}

// The bins a test compares: all of them for short rows, a spread of them
// (the ends, the middle and random ones) for long ones.
std::vector<int> BinsToCheck(int count) {
  if (count <= 4096) {
    std::vector<int> all(count);
    for (int k = 0; k < count; ++k) all[k] = k;
    return all;
  }
  std::vector<int> some = {0, 1, 2, count / 2, count - 2, count - 1};
  std::mt19937 random(7);
  for (int i = 0; i < 24; ++i) some.push_back(static_cast<int>(random() % count));
  return some;
}

double Largest(const std::vector<Complex>& values) {
  double largest = 0;
  for (const Complex& v : values) largest = std::max(largest, std::abs(v));
  return largest;
}

const int kLengths[] = {1,    2,    3,    4,     6,     7,     64,    100,   257,    1000,   1009,
                        4096, 4099, 10000, 30030, 62464, 65537, 99991, 1 << 20, 1000003};

TEST(FftPlan, RealForwardMatchesTheDirectSum) {
  for (const int n : kLengths) {
    const auto x = Samples(n, false, n);
    RealBuffer in(n);
    for (int j = 0; j < n; ++j) in[j] = x[j].real();
    ComplexBuffer out(n / 2 + 1);
    ASSERT_TRUE(fftplan::RealForward(in.data(), n, out.data())) << n;
    for (int j = 0; j < n; ++j) ASSERT_EQ(in[j], x[j].real()) << "input changed, n = " << n;
    const auto bins = BinsToCheck(n / 2 + 1);
    std::vector<Complex> expected;
    for (const int k : bins) expected.push_back(DirectBin(x, k, -1));
    const double tolerance = 1e-12 * std::max(Largest(expected), 1.0);
    for (std::size_t i = 0; i < bins.size(); ++i)
      ASSERT_LE(std::abs(out[bins[i]] - expected[i]), tolerance) << "n = " << n << ", bin " << bins[i];
  }
}

TEST(FftPlan, ComplexTransformMatchesTheDirectSumBothWays) {
  for (const int n : kLengths) {
    if (n > 100000) continue;  // the real test covers the longest rows
    for (const int sign : {-1, 1}) {
      const auto x = Samples(n, true, 3 * n + sign);
      ComplexBuffer data(n);
      std::copy(x.begin(), x.end(), data.data());
      ASSERT_TRUE(fftplan::ComplexTransform(data.data(), n, sign)) << n;
      const auto bins = BinsToCheck(n);
      std::vector<Complex> expected;
      for (const int k : bins) expected.push_back(DirectBin(x, k, sign));
      const double tolerance = 1e-12 * std::max(Largest(expected), 1.0);
      for (std::size_t i = 0; i < bins.size(); ++i)
        ASSERT_LE(std::abs(data[bins[i]] - expected[i]), tolerance) << "n = " << n << ", sign " << sign << ", bin " << bins[i];
    }
  }
}

TEST(FftPlan, ChirpConvolutionTakesTheLengthsWithALargePrimeFactor) {
  EXPECT_FALSE(fftplan::UsesChirpConvolution(1 << 20));
  EXPECT_FALSE(fftplan::UsesChirpConvolution(10000));
  EXPECT_FALSE(fftplan::UsesChirpConvolution(30030));
  EXPECT_FALSE(fftplan::UsesChirpConvolution(257));  // short: FFTW's own is as fast
  EXPECT_TRUE(fftplan::UsesChirpConvolution(1000003));
  EXPECT_TRUE(fftplan::UsesChirpConvolution(62464));  // 2^10 x 61
}

TEST(FftPlan, BadArgumentsAreRefused) {
  RealBuffer in(9);
  ComplexBuffer out(6);
  EXPECT_FALSE(fftplan::RealForward(in.data(), 0, out.data()));
  EXPECT_FALSE(fftplan::RealForward(nullptr, 8, out.data()));
  EXPECT_FALSE(fftplan::RealForward(in.data(), 8, nullptr));
  EXPECT_FALSE(fftplan::RealForward(in.data() + 1, 8, out.data()));  // not the plans' alignment
  EXPECT_FALSE(fftplan::ComplexTransform(out.data(), 5, 0));
  EXPECT_FALSE(fftplan::ComplexTransform(nullptr, 5, 1));
  EXPECT_FALSE(fftplan::ComplexTransform(out.data(), -1, 1));
}

// The thread's work memory is kept for the next call up to its bound and
// is aligned for the transforms.
TEST(FftPlan, ScratchIsKeptBetweenCalls) {
  const void* first = nullptr;
  {
    fftplan::Scratch scratch(fftplan::Slot::kInput, 1 << 20);
    ASSERT_TRUE(scratch.ok());
    first = scratch.real();
  }
  {
    fftplan::Scratch again(fftplan::Slot::kInput, 1 << 19);
    EXPECT_EQ(again.real(), first);
    RealBuffer reference(64);
    for (int j = 0; j < 64; ++j) again.real()[j] = reference[j] = std::sin(j);
    fftplan::Scratch bins(fftplan::Slot::kBins, 33 * sizeof(Complex));
    ComplexBuffer expected(33);
    ASSERT_TRUE(fftplan::RealForward(again.real(), 64, bins.complex()));
    ASSERT_TRUE(fftplan::RealForward(reference.data(), 64, expected.data()));
    EXPECT_TRUE(std::equal(expected.data(), expected.data() + 33, bins.complex()));
  }
}

// Threads share the kept plans and make new ones at the same time; every
// result is the one a single thread gets, to the bit.
TEST(FftPlan, ThreadsShareThePlans) {
  const int lengths[] = {96, 1024, 1031, 4096, 6000, 8191, 65536, 70001};
  std::vector<std::vector<Complex>> expected;
  for (const int n : lengths) {
    RealBuffer in(n);
    for (int j = 0; j < n; ++j) in[j] = std::cos(0.37 * j) + j % 5;
    ComplexBuffer out(n / 2 + 1);
    ASSERT_TRUE(fftplan::RealForward(in.data(), n, out.data()));
    expected.emplace_back(out.data(), out.data() + n / 2 + 1);
  }
  std::vector<int> failures(8, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 6; ++round) {
        for (std::size_t i = 0; i < std::size(lengths); ++i) {
          const int n = lengths[(i + t) % std::size(lengths)];
          RealBuffer in(n);
          for (int j = 0; j < n; ++j) in[j] = std::cos(0.37 * j) + j % 5;
          ComplexBuffer out(n / 2 + 1);
          const auto& want = expected[(i + t) % std::size(lengths)];
          if (!fftplan::RealForward(in.data(), n, out.data()) || !std::equal(want.begin(), want.end(), out.data())) ++failures[t];
          // New lengths planned while the others transform.
          ComplexBuffer extra(n + t + round);
          for (std::size_t j = 0; j < extra.size(); ++j) extra[j] = {1.0, 0.0};
          if (!fftplan::ComplexTransform(extra.data(), static_cast<int>(extra.size()), -1)) ++failures[t];
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < 8; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
}

void FillRamp(double* values, int n) {
  for (int i = 0; i < n; ++i) values[i] = i;
}

void FillSquares(double* values, int n) {
  for (int i = 0; i < n; ++i) values[i] = static_cast<double>(i) * i;
}

// A table in use stays valid while newer ones push it out of the cache.
TEST(FftPlan, TablesAreMadeOnceAndOutliveTheirPlaceInTheCache) {
  const auto ramp = fftplan::Table(1, 1000, FillRamp);
  ASSERT_TRUE(ramp);
  EXPECT_EQ(fftplan::Table(1, 1000, FillRamp), ramp);
  EXPECT_NE(fftplan::Table(2, 1000, FillSquares), ramp);
  for (int n = 1; n <= 200; ++n) ASSERT_TRUE(fftplan::Table(3, n, FillSquares));
  EXPECT_NE(fftplan::Table(1, 1000, FillRamp), ramp);  // made again after it was dropped
  for (int i = 0; i < 1000; ++i) ASSERT_EQ((*ramp)[i], i);
  EXPECT_EQ((*fftplan::Table(2, 1000, FillSquares))[999], 999.0 * 999.0);
}

}  // namespace
