// Bode responses, the phase rules, synthesis of responses, band, margins.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "buffers.h"
#include "kvoservo/kvoservo.h"
#include "phase.h"

using kvotest::Buf;
using kvotest::kUnwritten;
using kvotest::Near;
using kvotest::Out;
using kvotest::Row;

namespace {

// The result has three rows stored one after the other: gain in dB, phase in degrees, frequency in
// rad/s. At w = 1 the lag 1/(s + 1) gives -3.01 dB and -45 degrees. The header of w is rewritten
// in place, so the caller's input changes.
TEST(KvoBode, FirstOrderLagAtItsCorner) {
  auto num = Buf({1, 1, 1});
  auto den = Buf({1, 2, 1, 1});
  auto w = Buf({2, 1, 1, 10});  // a column: its header becomes a row
  auto out = Out();
  ASSERT_EQ(bode2(out.data(), num.data(), den.data(), w.data()), 0);
  EXPECT_TRUE(Near(w, {1, 2, 1, 10}));
  EXPECT_TRUE(Near(out, {3, 2, -3.010299956639812, -20.043213737826427, -45, -84.28940686250037, 1, 10,
                         kUnwritten}, 1e-12));
}

TEST(KvoBode, GridCountAndNyquistLimit) {
  auto num = Buf({1, 1, 1});
  auto den = Buf({1, 2, 1, 0.5});
  auto out = Out();
  // A grid of one point is refused with 7 by both the continuous and the discrete function.
  EXPECT_EQ(bode(out.data(), num.data(), den.data(), 0, 2, 1), 7);
  EXPECT_EQ(dbode(out.data(), num.data(), den.data(), 0, 2, 1, 0.001), 7);
  EXPECT_EQ(out[0], kUnwritten);

  struct Case {
    double lo;
    double hi;
    int code;
    double first;
    double last;
  };
  // The limits are powers of ten. With T = 0.001 the upper end 10^4 is cut to pi/T, about 3141.6
  // rad/s, whereas a grid starting at 10^4 lies wholly above that and returns 13. Reversed limits
  // are accepted and still give an ascending grid from 1 to 100.
  const Case cases[] = {{0, 4, 0, 1, M_PI / 0.001}, {4, 5, 13, 0, 0}, {2, 0, 0, 1, 100}};
  for (const auto& c : cases) {
    out = Out();
    EXPECT_EQ(dbode(out.data(), num.data(), den.data(), c.lo, c.hi, 5, 0.001), c.code) << c.lo;
    if (c.code != 0) continue;
    // Five gains and five phases precede the frequencies, so these run from index 12 to 16.
    EXPECT_NEAR(out[2 + 10], c.first, 1e-9 * c.first) << c.lo;
    EXPECT_NEAR(out[2 + 14], c.last, 1e-9 * c.last) << c.lo;
  }
}

TEST(KvoBode, DiscreteIntegratorAtZeroFrequencyHasNoGain) {
  auto num = Buf({1, 2, 0, 1});
  auto den = Buf({1, 2, 1, -1});  // 1/(z - 1): the denominator vanishes at w = 0
  auto w = Row({0, 100});
  auto out = Out();
  ASSERT_EQ(dbode2(out.data(), num.data(), den.data(), w.data(), 0.001), 0);
  // A vanishing denominator is reported as minus infinity dB with phase 0. With two points, index
  // 2 is the first gain and index 4 the first phase.
  EXPECT_TRUE(std::isinf(out[2]) && out[2] < 0);
  EXPECT_EQ(out[4], 0.0);
  const std::complex<double> z = std::polar(1.0, 0.1);
  EXPECT_NEAR(out[3], 20 * std::log10(std::abs(1.0 / (z - 1.0))), 1e-12);
}

// A step of more than 180 degrees shifts the rest of the row by a full turn, and the shifts
// accumulate. In the second row the step from -170 to 170 sets the offset to -360, so 100 becomes
// -260; the raw step from 100 to -100 then brings the offset back to 0.
TEST(KvoPhase, Unwrap) {
  std::vector<double> p = {170, -170, -150};
  kvoservo::unwrap_phase(p.data(), 3);
  EXPECT_TRUE(Near(p, {170, 190, 210}));
  p = {-170, 170, 100, -100};
  kvoservo::unwrap_phase(p.data(), 4);
  EXPECT_TRUE(Near(p, {-170, -190, -260, -100}));
}

TEST(KvoPhase, Wrap) {
  struct Case {
    std::vector<double> phase;
    std::vector<double> freq;
    int code;
    std::vector<double> expected;
  };
  const double w50 = 2 * M_PI * 50;
  const double w200 = 2 * M_PI * 200;
  // The limit passed below is 2 pi x 100 rad/s, between w50 and w200. The row moves as a whole,
  // decided by its first point: 150 at 50 Hz becomes -210 and takes the 100 at 200 Hz along to
  // -260, while the same phases starting at 200 Hz stay. A first phase of -230 gains one turn to
  // 130 and is not shifted down again.
  const Case cases[] = {
      {{250, 240}, {w200, w200}, 0, {-110, -120}},
      {{-250, -240}, {w200, w200}, 0, {110, 120}},
      {{150, 100}, {w50, w200}, 0, {-210, -260}},
      {{-230, -240}, {w50, w50}, 0, {130, 120}},
      {{150, 100}, {w200, w200}, 0, {150, 100}},
  };
  for (const auto& c : cases) {
    auto p = Row(c.phase);
    auto f = Row(c.freq);
    EXPECT_EQ(kvoservo::wrap_phase(p.data(), f.data(), 628.3185307179587), c.code);
    EXPECT_TRUE(Near({p.begin() + 2, p.begin() + 2 + c.expected.size()}, c.expected)) << c.phase[0];
  }
  auto p = Row({1, 2});
  auto f3 = Row({1, 2, 3});
  EXPECT_EQ(kvoservo::wrap_phase(p.data(), f3.data(), 1.0), 4);
  // This column also differs in length from f3, so the result 10 shows that the shape error wins
  // over the length error 4.
  auto col = Buf({2, 1, 1, 2});
  EXPECT_EQ(kvoservo::wrap_phase(col.data(), f3.data(), 1.0), 10);
}

TEST(KvoSynthesis, SeriesAddsGainsAndPhases) {
  auto g1 = Row({6, 0});
  auto p1 = Row({-30, -90});
  auto f = Row({1000, 2000});
  auto g2 = Row({-2, 3});
  auto p2 = Row({-20, -10});
  auto gain = Out();
  auto phase = Out();
  auto freq = Out();
  ASSERT_EQ(FreqRespSerialSynthesis(gain.data(), phase.data(), freq.data(), g1.data(), p1.data(),
                                    f.data(), g2.data(), p2.data(), f.data()),
            0);
  // A series connection multiplies the responses, which in dB and degrees is a sum: 6 - 2 = 4 dB
  // and -30 - 20 = -50 degrees.
  EXPECT_TRUE(Near(gain, {1, 2, 4, 3, kUnwritten}, 1e-12));
  EXPECT_TRUE(Near(phase, {1, 2, -50, -100, kUnwritten}, 1e-12));
  EXPECT_TRUE(Near(freq, {1, 2, 1000, 2000, kUnwritten}));
}

TEST(KvoSynthesis, FeedbackAgainstDirectComplexArithmetic) {
  auto g1 = Row({20, 6});
  auto p1 = Row({-100, -170});
  auto f = Row({1000, 3000});
  auto g2 = Row({0, -3});
  auto p2 = Row({-10, -40});
  auto gain = Out();
  auto phase = Out();
  auto freq = Out();
  // The last argument is the sign of the feedback; -1 gives h1 / (1 + h1 h2), which the loop below
  // rebuilds from dB and degrees.
  ASSERT_EQ(FreqRespFBSynthesis(gain.data(), phase.data(), freq.data(), g1.data(), p1.data(), f.data(),
                                g2.data(), p2.data(), f.data(), -1),
            0);
  for (int i = 0; i < 2; ++i) {
    const auto h1 = std::polar(std::pow(10.0, g1[2 + i] / 20), p1[2 + i] * M_PI / 180);
    const auto h2 = std::polar(std::pow(10.0, g2[2 + i] / 20), p2[2 + i] * M_PI / 180);
    const auto h = h1 / (1.0 + h1 * h2);
    EXPECT_NEAR(gain[2 + i], 20 * std::log10(std::abs(h)), 1e-12);
    EXPECT_NEAR(phase[2 + i], std::arg(h) * 180 / M_PI, 1e-10);
  }
}

TEST(KvoSynthesis, Errors) {
  auto r5 = Row({1, 2, 3, 4, 5});
  auto r6 = Row({1, 2, 3, 4, 5, 6});
  auto col = Buf({5, 1, 1, 2, 3, 4, 5});
  struct Case {
    double* g1;  // first response's gain; its phase and frequency rows are r5
    double* second;  // all three rows of the second response
    int e;
    int code;
  };
  // The cases cover a feedback sign of 0, responses of different length, and a gain given as a
  // column while its phase and frequency are rows.
  const Case cases[] = {
      {r5.data(), r5.data(), 0, 11}, {r5.data(), r6.data(), -1, 4}, {col.data(), r5.data(), -1, 10}};
  for (const auto& c : cases) {
    auto gain = Out();
    auto phase = Out();
    auto freq = Out();
    EXPECT_EQ(FreqRespFBSynthesis(gain.data(), phase.data(), freq.data(), c.g1, r5.data(), r5.data(),
                                  c.second, c.second, c.second, c.e),
              c.code);
    EXPECT_EQ(gain[0], kUnwritten);
  }
}

// The velocity loop against its definition: K = kp (1 + 1000 T/ti - z^-1)/(1 - z^-1).
TEST(KvoSynthesis, VelocityLoopOpenAndClosed) {
  const double T = 0.0005;
  const double kv = 20;
  const double ti = 8;
  const double kx = 1.5;
  auto g = Row({10, 0, -12});
  auto p = Row({-95, -120, -170});
  auto f = Row({200, 900, 4000});
  auto gain = Out();
  auto phase = Out();
  auto freq = Out();
  ASSERT_EQ(voloop(gain.data(), phase.data(), freq.data(), g.data(), p.data(), f.data(), kv, ti, kx, T), 0);
  auto cgain = Out();
  auto cphase = Out();
  auto cfreq = Out();
  ASSERT_EQ(vcloop(cgain.data(), cphase.data(), cfreq.data(), g.data(), p.data(), f.data(), kv, ti, kx, T), 0);
  for (int i = 0; i < 3; ++i) {
    const auto z = std::polar(1.0, f[2 + i] * T);
    const double kp = kv * kx;
    // This is the definition multiplied through by z. Here kp = 30 and 1000 T/ti = 0.0625, so K =
    // (31.875 z - 30)/(z - 1).
    const auto k = (kp * (1 + 1000 * T / ti) * z - kp) / (z - 1.0);
    const auto plant = std::polar(std::pow(10.0, g[2 + i] / 20), p[2 + i] * M_PI / 180);
    const auto open = k * plant;
    // The feedback path carries one sample of delay, hence open / z in the denominator. Without it
    // the closed gain would not match vcloop.
    const auto closed = open / (1.0 + open / z);
    EXPECT_NEAR(gain[2 + i], 20 * std::log10(std::abs(open)), 1e-9);
    EXPECT_NEAR(cgain[2 + i], 20 * std::log10(std::abs(closed)), 1e-9);
    // The two phases may lie on different turns, so only their difference modulo 360 degrees
    // counts.
    EXPECT_NEAR(std::remainder(cphase[2 + i] - std::arg(closed) * 180 / M_PI, 360.0), 0.0, 1e-9);
    EXPECT_EQ(cfreq[2 + i], f[2 + i]);
  }
  for (const double bad : {0.0, -1.0}) {
    EXPECT_EQ(voloop(gain.data(), phase.data(), freq.data(), g.data(), p.data(), f.data(), bad, ti, kx, T), 11);
    EXPECT_EQ(vcloop(gain.data(), phase.data(), freq.data(), g.data(), p.data(), f.data(), kv, ti, kx, bad), 11);
  }
}

TEST(KvoBand, AxisSelectsTheBand) {
  auto g = Row({1, 2, 3, 4});
  auto p = Row({-1, -2, -3, -4});
  auto f = Row({2 * M_PI * 10, 2 * M_PI * 20, 2 * M_PI * 30, 2 * M_PI * 40});
  auto gain = Out();
  auto phase = Out();
  auto freq = Out();
  // The band limits are in Hz although the frequency row is in rad/s, and both ends belong to the
  // band: 20 and 30 Hz are kept.
  ASSERT_EQ(axis(gain.data(), phase.data(), freq.data(), g.data(), p.data(), f.data(), 20, 30, 0, 100), 0);
  EXPECT_TRUE(Near(gain, {1, 2, 2, 3, kUnwritten}));
  EXPECT_TRUE(Near(phase, {1, 2, -2, -3, kUnwritten}));
  // A band without points is no error. It yields empty rows with the header 1 x 0, and values from
  // the previous call may remain behind that header.
  ASSERT_EQ(axis(gain.data(), phase.data(), freq.data(), g.data(), p.data(), f.data(), 41, 50, 0, 100), 0);
  EXPECT_TRUE(Near(gain, {1, 0}));
  EXPECT_TRUE(Near(freq, {1, 0}));
  struct Case {
    double fmin, fmax, lo, hi;
    int code;
  };
  // The codes separate an empty interval (100), a lower end below the allowed range (101) and an
  // upper end above it (102).
  const Case cases[] = {{20, 20, 0, 100, 100}, {20, 30, 25, 100, 101}, {20, 30, 0, 25, 102}};
  for (const auto& c : cases) {
    EXPECT_EQ(axis(gain.data(), phase.data(), freq.data(), g.data(), p.data(), f.data(), c.fmin, c.fmax, c.lo,
                   c.hi),
              c.code);
  }
}

TEST(KvoBand, Margins) {
  auto gm = Out();
  auto pm = Out();
  auto f = Row({1, 2, 3, 4, 5});
  auto g = Row({10, 3, -2, -6, -9});
  auto p = Row({-120, -150, -170, -185, -200});
  ASSERT_EQ(margin2(gm.data(), pm.data(), g.data(), p.data(), f.data()), 0);
  // Results are pairs of frequency and margin, taken at the last point before the crossing without
  // interpolation. The gain falls through 0 dB between w = 2 and 3, so the phase margin is 180 -
  // 150 = 30 at w = 2. The phase passes -180 between w = 3 and 4, so the gain margin is 2 dB at w
  // = 3.
  EXPECT_TRUE(Near(pm, {1, 2, 2, 30, kUnwritten}));
  EXPECT_TRUE(Near(gm, {1, 2, 3, 2, kUnwritten}));

  // The gain stays above 0 dB here, and the missing crossing shows as frequency 0 and margin 0
  // with a success code.
  auto high = Row({10, 9, 8, 7, 6});
  ASSERT_EQ(margin2(gm.data(), pm.data(), high.data(), p.data(), f.data()), 0);
  EXPECT_TRUE(Near(pm, {1, 2, 0, 0}));
  auto short_f = Row({1, 2});
  EXPECT_EQ(margin2(gm.data(), pm.data(), g.data(), p.data(), short_f.data()), 4);
}

TEST(KvoBand, CursorData) {
  const double data[] = {3, -4, 1, 7};
  double max = 0;
  double min = 0;
  double rms = 0;
  // Both cursor positions are included, so equal cursors select a single sample; its rms is the
  // magnitude 4 while max and min keep the sign.
  ASSERT_EQ(CursorData(data, 1, 1, 3, &max, &min, &rms), 0);
  EXPECT_EQ(max, -4);
  EXPECT_EQ(min, -4);
  EXPECT_EQ(rms, 4);
  ASSERT_EQ(CursorData(data, 0, 3, 3, &max, &min, &rms), 0);
  EXPECT_EQ(max, 7);
  EXPECT_EQ(min, -4);
  // The mean square is (9 + 16 + 1 + 49) / 4 = 75 / 4.
  EXPECT_DOUBLE_EQ(rms, std::sqrt(75.0 / 4));
  max = 99;
  // The fourth argument is the highest index a cursor may take: 3 was accepted for the end cursor
  // above, while 2 is too small for it. Reversed and negative cursors give the same code.
  EXPECT_EQ(CursorData(data, 0, 3, 2, &max, &min, &rms), 13);
  EXPECT_EQ(CursorData(data, 2, 1, 3, &max, &min, &rms), 13);
  EXPECT_EQ(CursorData(data, -1, 1, 3, &max, &min, &rms), 13);
  EXPECT_EQ(max, 99);
}

}  // namespace
