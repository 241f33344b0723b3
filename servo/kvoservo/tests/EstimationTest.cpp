// Multi-rate frequency-response estimation: the bands and the seam blend of
// QVRMD_FR and QVRMD_FR_iloop, and the checks of QVRMD_FRS.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "buffers.h"
#include "kvoservo/kvoservo.h"

using kvotest::Buf;
using kvotest::kUnwritten;
using kvotest::Out;
using kvotest::Row;

namespace {

constexpr double kT = 0.001;  // bands split at pi/8T = 392.7, pi/16T = 196.3, pi/24T = 130.9 rad/s
constexpr int kN = 100;

// A linear congruential generator that relies on unsigned wrap-around. The upper 24 bits of a
// 32-bit state are scaled to [-0.5, 0.5), and a fixed seed makes every run see the same signal.
std::vector<double> Noise(int n, unsigned seed) {
  std::vector<double> v(n);
  unsigned x = seed;
  for (auto& e : v) {
    x = x * 1664525u + 1013904223u;
    e = static_cast<double>(x >> 8) / 16777216.0 - 0.5;
  }
  return v;
}

// A record of the first-order system y(k) = 0.5 y(k-1) + u(k), which an ARX
// model of order 1 identifies exactly.
struct Record {
  std::vector<double> u, y;
  explicit Record(int n = 1024) {
    const auto e = Noise(n, 7);
    std::vector<double> out(n);
    // The first sample has no predecessor, so the recursion starts from zero.
    for (int k = 0; k < n; ++k) out[k] = (k ? 0.5 * out[k - 1] : 0.0) + e[k];
    u = Row(e);
    y = Row(out);
  }
};

// logspace takes the exponents of the limits, not the limits themselves.
std::vector<double> Frequencies(double lo, double hi) {
  std::vector<double> f(2 + kN + 8);
  logspace(f.data(), std::log10(lo), std::log10(hi), kN);
  return f;
}

// Gain row of z/(z - 0.5) at the row's frequencies, period kT.
std::vector<double> ExactGain(std::vector<double>& freq) {
  auto num = Buf({1, 2, 1, 0});
  auto den = Buf({1, 2, 1, -0.5});
  std::vector<double> out(2 + 3 * kN + 8);
  EXPECT_EQ(dbode2(out.data(), num.data(), den.data(), freq.data(), kT), 0);
  // The copy gets a 1 x kN header so that exact[pos] and gain[pos] refer to the same frequency.
  // The tests use such buffer positions, which run from 2 to kN + 1.
  std::vector<double> g = {1, static_cast<double>(kN)};
  g.insert(g.end(), out.begin() + 2, out.begin() + 2 + kN);
  return g;
}

// With ascending frequencies a count c puts the first frequency at or above w at position c + 2. A
// count used directly as a position therefore lies two places below that point.
int CountBelow(const std::vector<double>& freq, double w) {
  int c = 0;
  for (int i = 0; i < kN; ++i) c += freq[2 + i] < w;
  return c;
}

// One estimator call with its outputs and its in-out seam. By default every order is 1, matching
// the record's system, and the seam is the last position of the row. The buffers persist between
// runs, which lets a test plant the values of a previous record.
struct Call {
  std::vector<double> gain = Out(), phase = Out();
  int orders[5] = {1, 1, 1, 1, 1};
  int seam = kN + 1;
  int Run(std::vector<double>& freq, Record& r, int kind, bool iloop = false, int n = kN, double T = kT) {
    const auto fn = iloop ? QVRMD_FR_iloop : QVRMD_FR;
    return fn(gain.data(), phase.data(), freq.data(), r.u.data(), r.y.data(), orders, &seam, n, T, kind);
  }
};

TEST(KvoEstimation, FirstRecordFillsItsBandsFromTheQuarterRateUp) {
  auto freq = Frequencies(1, 3000);
  auto exact = ExactGain(freq);
  Record r;
  Call c;
  ASSERT_EQ(c.Run(freq, r, 0), 0);
  const int i = CountBelow(freq, M_PI / (8 * kT));
  const int k = CountBelow(freq, M_PI / (24 * kT));
  EXPECT_EQ(c.gain[0], 1);
  EXPECT_EQ(c.gain[1], kN);
  // The full-rate band reaches the highest frequency and is the exact model.
  for (int pos = i; pos <= kN + 1; ++pos) EXPECT_NEAR(c.gain[pos], exact[pos], 1e-9) << pos;
  // The quarter-rate band starts two positions below its threshold count; below it nothing is written.
  EXPECT_NE(c.gain[k - 2], kUnwritten);
  // Position k - 3 is the first one below the band, so together with the line above this fixes the
  // band's start exactly.
  EXPECT_EQ(c.gain[k - 3], kUnwritten);
  // The seam handed to the next record is one position above the lowest one written.
  EXPECT_EQ(c.seam, k - 1);

  // The iloop variant fills the row down to its first position with the same first record, yet
  // reports the same seam.
  Call whole;
  ASSERT_EQ(whole.Run(freq, r, 0, true), 0);
  for (int pos = 2; pos <= kN + 1; ++pos) EXPECT_NE(whole.gain[pos], kUnwritten) << pos;
  EXPECT_EQ(whole.seam, k - 1);
}

// Above i the result moves from this record's model towards the previous one, which lies 4 dB
// higher. The two meet at the seam with an offset of 2 dB, half the difference.
TEST(KvoEstimation, SeamBlendMeetsThePreviousRecordHalfWay) {
  auto freq = Frequencies(1, 3000);
  auto exact = ExactGain(freq);
  Record r;
  Call c;
  const int s = 90;
  // The previous record left values 4 dB above this record's model.
  for (int pos = 2; pos <= kN + 1; ++pos) c.gain[pos] = exact[pos] + 4;
  c.seam = s;
  ASSERT_EQ(c.Run(freq, r, 1), 0);
  const int i = CountBelow(freq, M_PI / (8 * kT));
  EXPECT_NEAR(c.gain[i], exact[i], 1e-9);
  // Between i and the seam the offset grows linearly from 0 to 2 dB; midway it is about 1 dB.
  EXPECT_NEAR(c.gain[(i + s) / 2], exact[(i + s) / 2] + 2.0 * ((i + s) / 2 - i) / (s - i), 1e-9);
  EXPECT_NEAR(c.gain[s], exact[s] + 2, 1e-9);
  EXPECT_NEAR(c.gain[s + 1], exact[s + 1] + 2, 1e-9);
  // Above the seam the offset is 4 - 2 (s + 18 - pos) / 17: 2 dB at s + 1 and about 2.94 dB here.
  // It would reach 4 dB at s + 18, which is position 108.
  EXPECT_NEAR(c.gain[s + 9], exact[s + 9] + 4 - 2.0 * 9 / 17, 1e-9);
  // The row ends inside the blend: position 101 gives 4 - 2 * 7 / 17, about 3.18 dB.
  EXPECT_NEAR(c.gain[kN + 1], exact[kN + 1] + 4 - 2.0 * (s + 18 - kN - 1) / 17, 1e-9);
}

TEST(KvoEstimation, LastRecordFillsEveryLowerFrequency) {
  auto freq = Frequencies(1, 3000);
  Record r;
  Call c;
  c.seam = 60;
  // Zeros stand for the earlier records here, so a position still at exactly 0 was not filled.
  for (int pos = 2; pos <= kN + 1; ++pos) c.gain[pos] = 0;
  ASSERT_EQ(c.Run(freq, r, 2), 0);
  for (int pos = 2; pos <= 60; ++pos) EXPECT_NE(c.gain[pos], 0.0) << pos;
  EXPECT_EQ(c.seam, 60);  // the last record leaves the seam
}

TEST(KvoEstimation, RowAboveTheFullRateThresholdIsOneBand) {
  // The lowest frequency, 400 rad/s, is already above the full-rate threshold of 392.7, so no
  // slower band takes part and the whole row must equal the exact model.
  auto freq = Frequencies(400, 3000);
  auto exact = ExactGain(freq);
  Record r;
  Call c;
  ASSERT_EQ(c.Run(freq, r, 0), 0);
  for (int pos = 2; pos <= kN + 1; ++pos) EXPECT_NEAR(c.gain[pos], exact[pos], 1e-9) << pos;
}

TEST(KvoEstimation, EstimatorErrors) {
  auto freq = Frequencies(1, 3000);
  struct Case {
    const char* what;
    int kind, seam, n;
    double T;
    int code;
  };
  // Each row departs from a valid call in one respect. Seam 2 is the first position of the row,
  // which leaves nothing below it to blend.
  const Case cases[] = {
      {"kind 3", 3, kN + 1, kN, kT, 11},
      {"kind -1", -1, kN + 1, kN, kT, 11},
      {"seam past the row", 0, kN + 2, kN, kT, 11},
      {"seam without two positions to blend", 1, 2, kN, kT, 11},
      {"count differs from the row", 0, kN + 1, kN - 1, kT, 4},
      {"period zero", 0, kN + 1, kN, 0.0, 11},
  };
  // Record and Call are created anew for each case, so no case sees what another left behind. A
  // refused call must leave both the gain row and the seam alone.
  for (const auto& e : cases) {
    Record r;
    Call c;
    c.seam = e.seam;
    EXPECT_EQ(c.Run(freq, r, e.kind, false, e.n, e.T), e.code) << e.what;
    EXPECT_EQ(c.gain[2], kUnwritten) << e.what;
    EXPECT_EQ(c.seam, e.seam) << e.what;
  }
  Record r;
  // y has 512 samples against 1024 in u.
  r.y = Row(std::vector<double>(512, 1.0));
  Call c;
  EXPECT_EQ(c.Run(freq, r, 0), 8);  // arx: signals of different lengths
  c.orders[2] = 151;
  // The record is replaced by a valid one within the call, so the order of 151 is the only thing
  // left to refuse.
  EXPECT_EQ(c.Run(freq, r = Record(), 0), 200);
}

// Inputs and outputs of QVRMD_FRS for valid lengths: 512 samples for u3 and y3, 1024 for the
// others. Inputs and outputs are independent noise, which is enough for tests that stop at the
// checks.
struct Signals {
  std::vector<double> u3 = Row(Noise(512, 1)), u2 = Row(Noise(1024, 2)), u1 = Row(Noise(1024, 3));
  std::vector<double> y3 = Row(Noise(512, 4)), y2 = Row(Noise(1024, 5)), y1 = Row(Noise(1024, 6));
  std::vector<double> response = Out(2 + 3 * 200 + 8);
  double res = kUnwritten, anti = kUnwritten;
  int Run(int d) {
    return QVRMD_FRS(response.data(), &res, &anti, u3.data(), u2.data(), u1.data(), y3.data(), y2.data(), y1.data(),
                     d);
  }
};

TEST(KvoEstimation, MultiRateChecksComeBeforeAnyEstimate) {
  struct Case {
    const char* what;
    void (*spoil)(Signals&);
    int d;
    int code;
  };
  // Each function spoils one signal just before the call. The complex y1 has negative header
  // values and is enlarged to hold 1024 imaginary parts as well, so that its header agrees with
  // its storage.
  const Case cases[] = {
      {"u2 of 512", [](Signals& s) { s.u2 = Row(Noise(512, 2)); }, 200, 4},
      {"y3 of 1024", [](Signals& s) { s.y3 = Row(Noise(1024, 2)); }, 200, 4},
      {"u1 a column", [](Signals& s) { s.u1[0] = 1024; s.u1[1] = 1; }, 200, 4},
      {"complex y1", [](Signals& s) { s.y1[0] = -1; s.y1[1] = -1024; s.y1.resize(2 + 2048 + 8, 0.0); }, 200, 9},
      {"mixed header signs", [](Signals& s) { s.u3[0] = -1; }, 200, 1},
      {"99 frequencies", [](Signals&) {}, 99, 7},
  };
  for (const auto& c : cases) {
    Signals s;
    c.spoil(s);
    EXPECT_EQ(s.Run(c.d), c.code) << c.what;
    // The first header value and the resonance still hold their markers, so the refusal came
    // before any result was stored.
    EXPECT_EQ(s.response[0], kUnwritten) << c.what;
    EXPECT_EQ(s.res, kUnwritten) << c.what;
  }
}

TEST(KvoEstimation, MultiRateResponseCoversTheWholeGrid) {
  Signals s;
  // Responses of y(k) = 0.5 y(k-1) + u(k) at every rate: a flat-topped low-pass.
  const auto make = [](std::vector<double>& u, std::vector<double>& y) {
    const int n = static_cast<int>(u[1]);
    // y[1 + k] is the previous output, because the samples start at index 2.
    for (int k = 0; k < n; ++k) y[2 + k] = (k ? 0.5 * y[1 + k] : 0.0) + u[2 + k];
  };
  make(s.u1, s.y1);
  make(s.u2, s.y2);
  make(s.u3, s.y3);
  ASSERT_EQ(s.Run(200), 0);
  EXPECT_EQ(s.response[0], 3);
  EXPECT_EQ(s.response[1], 200);
  // The third row holds the frequencies, behind two rows of 200 values.
  const double* f = s.response.data() + 2 + 400;
  // The grid's ends are 2 pi * 0.1 and 2 pi * 4500 rad/s, that is 0.1 Hz and 4500 Hz.
  EXPECT_NEAR(f[0], 0.6283185307179586, 1e-12);
  EXPECT_NEAR(f[199], 28274.333885135573, 1e-8);
  // At low frequency z/(z - 0.5) has the gain 2 (6.02 dB) at every rate.
  EXPECT_NEAR(s.response[2], 20 * std::log10(2.0), 0.05);
  for (int k = 0; k < 200; ++k) ASSERT_TRUE(std::isfinite(s.response[2 + k])) << k;
}

}  // namespace
