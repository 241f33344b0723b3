// Current-loop analysers: the crossing search, the closed-to-open-loop
// conversion, the single-rate band with its weighted seam, and the three
// exports on a first-order loop.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "buffers.h"
#include "iloop.h"
#include "kvoservo/kvoservo.h"

using kvotest::Buf;
using kvotest::kUnwritten;
using kvotest::Out;
using kvotest::Row;

namespace {

// Feeds reproducible pseudo-random inputs through simulated first-order loops and checks that the
// analysers report the crossing frequency the loop's formula predicts. Noise supplies the input,
// Loop or Record turns it into an input row and an output row, and Analysis holds what an export
// writes. The helpers behind the exports are first tested alone on small hand-made rows. Gains are
// in dB, phases in degrees, and the frequencies of the simulated loops in rad/s. A fixed seed
// gives the same signal on each run, so the tolerances meet the same data.
std::vector<double> Noise(int n, unsigned seed) {
  std::vector<double> v(n);
  unsigned x = seed;
  for (auto& e : v) {
    // Unsigned arithmetic wraps on overflow by definition, which the generator relies on; a signed
    // x would not do.
    x = x * 1664525u + 1013904223u;
    // Dropping the low 8 of 32 bits leaves 24, and 16777216 is 2^24, so the values lie in [-0.5,
    // 0.5).
    e = static_cast<double>(x >> 8) / 16777216.0 - 0.5;
  }
  return v;
}

// [3, n] from gain values at the frequencies 1, 2, 3, ... and phases -10, -20, ...
std::vector<double> Response(const std::vector<double>& gain) {
  const int n = static_cast<int>(gain.size());
  std::vector<double> r = {3, static_cast<double>(n)};
  r.insert(r.end(), gain.begin(), gain.end());
  for (int i = 0; i < n; ++i) r.push_back(-10.0 * (i + 1));
  for (int i = 0; i < n; ++i) r.push_back(i + 1.0);
  return r;
}

// units 0 looks for the fall to -3 dB, 1 for the fall to 0 dB. The reported phase is 180 plus the
// phase at the point found: the fifth point has -50, which gives 130. Without a crossing both
// results are 0. A gain equal to the level counts as crossed, as the -3 at frequency 5 and the 0
// at frequency 3 show.
struct CrossCase {
  const char* what;
  std::vector<double> gain;
  int units;
  double freq, phase;
};
const CrossCase kCrossCases[] = {
    {"never below -3 dB", {0, -1, -2, -2.9}, 0, 0, 0},
    {"two down-crossings: the higher", {0, -4, 0, -1, -3, -6}, 0, 5, 130},
    {"open loop at 0 dB", {10, 1, 0, -5}, 1, 3, 150},
    {"first element is not a crossing", {-5, -6}, 0, 0, 0},
    {"another units digit", {0, -4}, 2, 0, 0},
};

TEST(KvoIloop, CrossingSearch) {
  for (const auto& c : kCrossCases) {
    // Filled beforehand so that an expected 0 proves the search wrote it.
    double f = kUnwritten;
    double p = kUnwritten;
    const auto r = Response(c.gain);
    kvoservo::FindCrossing(r.data(), c.units, &f, &p);
    EXPECT_EQ(f, c.freq) << c.what;
    EXPECT_EQ(p, c.phase) << c.what;
  }
}

// Keeps the three output rows across calls of Run, so a test can look at them after a success or
// check that failed calls left them alone.
struct Open {
  std::vector<double> g = Out(), p = Out(), f = Out();
  // The conversion is X / (1 + c X), with c = -1 recovering the open loop from a closed one. The
  // arguments are turned into buffers that live until the call returns.
  int Run(std::vector<double> gain, std::vector<double> phase, std::vector<double> freq, double tau, double c,
          double period = 0.001) {
    auto gr = Row(gain);
    auto pr = Row(phase);
    auto fr = Row(freq);
    return kvoservo::ClosedToOpenLoop(g.data(), p.data(), f.data(), gr.data(), pr.data(), fr.data(), period, tau, c);
  }
};

TEST(KvoIloop, ClosedToOpenLoopOfHalfGain) {
  Open o;
  // -6.0206 dB is a gain of 0.5, and 0.5 / (1 - 0.5) = 1, which is 0 dB at phase 0.
  ASSERT_EQ(o.Run({-6.020599913279624, -6.020599913279624}, {0, 0}, {10, 20}, 0.0, -1), 0);
  EXPECT_NEAR(o.g[2], 0.0, 1e-12);
  EXPECT_NEAR(o.p[2], 0.0, 1e-12);
  EXPECT_EQ(o.f[3], 20);
  // Sign +1: X / (1 + X) = 1/3.
  ASSERT_EQ(o.Run({-6.020599913279624, 0}, {0, 0}, {10, 20}, 0.0, 1), 0);
  EXPECT_NEAR(o.g[2], 20 * std::log10(1.0 / 3), 1e-12);
}

TEST(KvoIloop, ClosedToOpenLoopRemovesTheDeadTime) {
  // The closed loop 0.5 e^(-j w tau) is the half gain behind the dead time tau.
  const double tau = 1e-4;
  std::vector<double> freq = {100, 1000, 5000};
  std::vector<double> gain(3, -6.020599913279624);
  std::vector<double> phase;
  // The constant is 180 / pi. At w = 5000 the dead time turns the phase by 0.5 rad, about -28.6
  // degrees.
  for (const double w : freq) phase.push_back(-w * tau * 57.29577951308232);
  Open o;
  // The dead time has to come off the closed loop before the conversion: only then is X the real
  // 0.5 that gives an open loop of 1 at each frequency.
  ASSERT_EQ(o.Run(gain, phase, freq, tau, -1), 0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(o.g[2 + i], 0.0, 1e-9) << freq[i];
    EXPECT_NEAR(o.p[2 + i], 0.0, 1e-7) << freq[i];
  }
}

TEST(KvoIloop, ClosedToOpenLoopErrors) {
  Open o;
  // The first three calls each spoil one scalar: a negative tau, a sign of 0, a negative period.
  EXPECT_EQ(o.Run({0, 0}, {0, 0}, {1, 2}, -1e-6, -1), 11);
  EXPECT_EQ(o.Run({0, 0}, {0, 0}, {1, 2}, 0, 0), 11);
  EXPECT_EQ(o.Run({0, 0}, {0, 0}, {1, 2}, 0, -1, -0.5), 11);
  EXPECT_EQ(o.Run({0, 0}, {0}, {1, 2}, 0, -1), 10);  // a single value is not a row
  EXPECT_EQ(o.Run({0, 0}, {0, 0, 0}, {1, 2}, 0, -1), 4);
  // A closed loop of exactly 1 has no open loop behind it.
  EXPECT_EQ(o.Run({0, -1}, {0, 0}, {1, 2}, 0, -1), 13);
  // All the calls above share this buffer, so one look covers them all.
  EXPECT_EQ(o.g[0], kUnwritten);
}

// y(k) = 0.5 y(k-1) + u(k): an ARX model of order 1 is exact.
struct Record {
  std::vector<double> u, y;
  Record() {
    const auto e = Noise(1024, 9);
    std::vector<double> out(1024);
    // Starts from rest: the missing y(-1) counts as 0, so the model also holds for the first
    // sample.
    for (int k = 0; k < 1024; ++k) out[k] = (k ? 0.5 * out[k - 1] : 0.0) + e[k];
    u = Row(e);
    y = Row(out);
  }
};

TEST(KvoIloop, RecordBandWeighsLargeSeamStepsLess) {
  constexpr int n = 100;
  constexpr double T = 0.001;
  std::vector<double> freq(2 + n + 8);
  // The grid runs from 1 to 3000 rad/s, just below pi / T = 3141.6.
  logspace(freq.data(), 0, std::log10(3000), n);
  // The exact model's gain, then the values of a previous record around it.
  auto num = Buf({1, 2, 1, 0});
  // In powers of z this is z / (z - 0.5), the same system as Record.
  auto den = Buf({1, 2, 1, -0.5});
  std::vector<double> exact(2 + 3 * n + 8);
  ASSERT_EQ(dbode2(exact.data(), num.data(), den.data(), freq.data(), T), 0);
  // s and a are buffer positions that include the two header cells, so position 80 is the 79th
  // frequency. They index gain, exact and freq alike, since gain is the first row of exact.
  const int s = 80;
  const int a = 95;
  std::vector<double> gain = Out(), phase = Out();
  for (int pos = 2; pos <= n + 1; ++pos) gain[pos] = exact[pos] + 3;
  gain[s] = exact[s] + 6;      // 5 dB or more: weight 0.25
  gain[s + 1] = exact[s + 1] + 2;  // weight 0.5
  Record r;
  // The third field holds the seam to blend, the fourth the one before it. The call moves s into
  // the fourth field and stores its own seam in the third.
  kvoservo::SeamRecord seam{{1, 2, s, a}};
  ASSERT_EQ(kvoservo::EstimateRecordBand(gain.data(), phase.data(), freq.data(), r.u.data(), r.y.data(), 1, &seam, n,
                                         T, 1),
            0);
  // Half the weighted sum of the old values' excess on both sides of the seam: 0.5 * (1.5 + 1) =
  // 1.25 dB. It is added at s and taken off at s + 1, which narrows the step there from 2 dB to
  // 0.5 dB downwards.
  const double h = 0.5 * (0.25 * 6 + 0.5 * 2);
  // Finds the first position at or above pi / (8 T), about 392.7 rad/s, where this record's band
  // begins.
  int t = 2;
  while (freq[t] < M_PI / (8 * T)) ++t;
  // The 3 dB offset is gone here and on both sides of t, so the call also replaces values below
  // its band. The seam shift is 0 at t, 1.25 dB at s, -1.25 dB at s + 1 and 0 again at a.
  EXPECT_NEAR(gain[2], exact[2], 1e-9);
  EXPECT_NEAR(gain[t - 1], exact[t - 1], 1e-9);
  EXPECT_NEAR(gain[t], exact[t], 1e-9);
  EXPECT_NEAR(gain[s], exact[s] + h, 1e-9);
  EXPECT_NEAR(gain[s + 1], exact[s + 1] + 2 - h, 1e-9);
  EXPECT_NEAR(gain[a], exact[a] + 3, 1e-9);
  EXPECT_NEAR(gain[a + 1], exact[a + 1] + 3, 1e-9);  // above the previous seam: untouched
  EXPECT_EQ(seam.fields[2], t - 1);
  EXPECT_EQ(seam.fields[3], s);
}

// The first-order loop y(k+1) = y(k) + K (u(k) - y(k)), input held for `hold` periods.
struct Loop {
  std::vector<double> u, y;
  Loop(int n, int hold, double K, unsigned seed) {
    const auto e = Noise(n, seed);
    std::vector<double> fast_y(static_cast<std::size_t>(n) * hold, 0.0);
    // The bound stops one step early because each pass writes k + 1.
    for (int k = 0; k + 1 < n * hold; ++k) fast_y[k + 1] = fast_y[k] + K * (e[k / hold] - fast_y[k]);
    std::vector<double> slow(n);
    // Samples the output at the start of each hold, before the new input has acted: with hold 8,
    // slow[3] is fast_y[24], and e[3] first shows in fast_y[25].
    for (int k = 0; k < n; ++k) slow[k] = fast_y[static_cast<std::size_t>(k) * hold];
    u = Row(e);
    y = Row(slow);
  }
};

// The discrete closed loop's -3 dB crossing and the open loop's 0 dB crossing.
double ClosedCrossing(double K, double T) {
  // The closed loop is K / (z - c). Half power means |z - c|^2 = 2 K^2, that is 1 + c^2 - 2 c
  // cos(w T) = 2 K^2. For K = 0.3 and T = 1/20000 this gives about 7210 rad/s.
  const double c = 1 - K;
  return std::acos((1 + c * c - 2 * K * K) / (2 * c)) / T;
}
// The open loop is K / (z - 1), and |z - 1| = 2 sin(w T / 2) equals K at 0 dB. K = 0.3 at 20 kHz
// gives about 6023 rad/s.
double OpenCrossing(double K, double T) { return 2 * std::asin(K / 2) / T; }

// 2000 frequencies: neighbours 0.5 percent apart, so the reported point lies
// well within 2 percent of the crossing.
constexpr int kPoints = 2000;

struct Analysis {
  std::vector<double> response = Out(2 + 3 * kPoints + 8);
  double cross = kUnwritten, phase = kUnwritten;
};

TEST(KvoIloop, MultiRateAnalyserFindsTheLoopCrossing) {
  const double T = 1.0 / 20000;
  // Three separate runs of one loop, with the input held for 1, 8 and 64 periods. The export takes
  // them slowest first, the inputs before the outputs.
  Loop r1(1024, 1, 0.3, 1), r2(1024, 8, 0.3, 2), r3(512, 64, 0.3, 3);
  for (const int mode : {0, 1, 21}) {
    Analysis a;
    ASSERT_EQ(QVRMD_FRS_iloop(a.response.data(), &a.cross, &a.phase, r3.u.data(), r2.u.data(), r1.u.data(),
                              r3.y.data(), r2.y.data(), r1.y.data(), T, mode, kPoints),
              0)
        << mode;
    // The units digit alone picks the crossing: mode 21 is measured against the open loop just
    // like mode 1.
    const double expected = mode % 10 == 0 ? ClosedCrossing(0.3, T) : OpenCrossing(0.3, T);
    EXPECT_NEAR(a.cross / expected, 1.0, 0.02) << mode;
    EXPECT_NEAR(a.response[2 + 3 * kPoints - 1], 28274.33388230814, 1e-8);  // pi / T is above 4500 Hz
  }
}

TEST(KvoIloop, TwoSetAnalyserFindsTheLoopCrossing) {
  const double T = 1.0 / 20000;
  Loop fast(256, 1, 0.3, 4), slow(256, 8, 0.3, 5);
  // Unrelated noise for the first and fourth signal. The crossing must come out right in spite of
  // it, yet the length still has to fit, as the 128-sample case in TwoSetAnalyserErrors shows.
  auto spare = Row(Noise(256, 6));
  for (const int mode : {0, 1}) {
    Analysis a;
    ASSERT_EQ(K4Z_QVR_FRS_iloop(a.response.data(), &a.cross, &a.phase, spare.data(), slow.u.data(), fast.u.data(),
                                spare.data(), slow.y.data(), fast.y.data(), T, mode, kPoints),
              0)
        << mode;
    const double expected = mode == 0 ? ClosedCrossing(0.3, T) : OpenCrossing(0.3, T);
    EXPECT_NEAR(a.cross / expected, 1.0, 0.02) << mode;
    // The last frequency is 2 pi * 2250 here, half the limit of the other two analysers.
    EXPECT_NEAR(a.response[2 + 3 * kPoints - 1], 14137.16694115407, 1e-8);
  }
}

TEST(KvoIloop, R7kAnalyserTakesTheDeadTimeOutOfTheOpenLoop) {
  const double T = 1.0 / 30000;
  Loop r1(1024, 1, 0.5, 7), r2(1024, 2, 0.5, 8), r3(512, 4, 0.5, 9);
  // One period of dead time in the fast record.
  std::vector<double> delayed = r1.y;
  // Runs downwards so that each sample is read before it is overwritten; upwards, the first sample
  // would spread over the whole row.
  for (int k = 1023; k >= 1; --k) delayed[2 + k] = delayed[1 + k];
  delayed[2] = 0;
  for (const int mode : {0, 1}) {
    Analysis a;
    ASSERT_EQ(R7K_IloopAnalyzer(a.response.data(), &a.cross, &a.phase, r3.u.data(), r2.u.data(), r1.u.data(),
                                r3.y.data(), r2.y.data(), delayed.data(), T, mode, kPoints),
              0)
        << mode;
    // Both formulas belong to the loop without delay. A delay leaves the closed-loop gain as it
    // is, so mode 0 is not moved by it, but mode 1 is right only if the delay is removed before
    // the conversion.
    const double expected = mode == 0 ? ClosedCrossing(0.5, T) : OpenCrossing(0.5, T);
    EXPECT_NEAR(a.cross / expected, 1.0, 0.02) << mode;
  }
  // At 60 kHz pi / T lies above 4500 Hz: the row still ends there.
  Analysis a;
  ASSERT_EQ(R7K_IloopAnalyzer(a.response.data(), &a.cross, &a.phase, r3.u.data(), r2.u.data(), r1.u.data(),
                              r3.y.data(), r2.y.data(), r1.y.data(), 1.0 / 60000, 0, kPoints),
            0);
  EXPECT_NEAR(a.response[2 + 3 * kPoints - 1], 28274.33388230814, 1e-8);
}

// A set of inputs that both analysers accept; each error case spoils one thing in it.
struct Signals {
  std::vector<double> u3 = Row(Noise(512, 1)), u2 = Row(Noise(1024, 2)), u1 = Row(Noise(1024, 3));
  std::vector<double> y3 = Row(Noise(512, 4)), y2 = Row(Noise(1024, 5)), y1 = Row(Noise(1024, 6));
  double T = 1.0 / 20000;
  int mode = 0;
  int n = 200;
};

struct ErrorCase {
  const char* what;
  void (*spoil)(Signals&);
  int frs, r7k;
};
// The two code columns differ where the analysers' length rules do: a u2 of 512 is an error for
// the first and fine for R7K. The 2 by 256 case keeps 512 values, so its shape alone is wrong.
const ErrorCase kErrorCases[] = {
    {"u2 of 512", [](Signals& s) { s.u2 = Row(Noise(512, 2)); }, 4, 0},
    {"u2 of 700", [](Signals& s) { s.u2 = Row(Noise(700, 2)); }, 4, 4},
    {"y1 of 1024, u1 of 512", [](Signals& s) { s.u1 = Row(Noise(512, 2)); }, 4, 8},
    {"complex y3", [](Signals& s) { s.y3[0] = -1; s.y3[1] = -512; s.y3.resize(2 + 1024 + 8, 0.0); }, 9, 9},
    {"two rows", [](Signals& s) { s.u3[0] = 2; s.u3[1] = 256; }, 4, 4},
    {"period 0", [](Signals& s) { s.T = 0; }, 11, 11},
    {"negative period", [](Signals& s) { s.T = -1e-4; }, 11, 11},
    {"units digit 2", [](Signals& s) { s.mode = 2; }, 11, 11},
    {"tens digit 4", [](Signals& s) { s.mode = 40; }, 11, 11},
    {"99 frequencies", [](Signals& s) { s.n = 99; }, 7, 7},
};

TEST(KvoIloop, AnalyserErrors) {
  for (const auto& c : kErrorCases) {
    for (const bool r7k : {false, true}) {
      // Built anew for each call because spoil changes it in place.
      Signals s;
      c.spoil(s);
      Analysis a;
      const auto fn = r7k ? R7K_IloopAnalyzer : QVRMD_FRS_iloop;
      const int code = fn(a.response.data(), &a.cross, &a.phase, s.u3.data(), s.u2.data(), s.u1.data(), s.y3.data(),
                          s.y2.data(), s.y1.data(), s.T, s.mode, s.n);
      EXPECT_EQ(code, r7k ? c.r7k : c.frs) << c.what << (r7k ? " (R7K)" : "");
      if (code != 0) {
        EXPECT_EQ(a.cross, kUnwritten) << c.what;
        EXPECT_EQ(a.phase, kUnwritten) << c.what;
      }
    }
  }
}

TEST(KvoIloop, TwoSetAnalyserErrors) {
  struct Case {
    const char* what;
    int bad;  // which signal is replaced: 0 s1, 1 u2, 2 u1, 3 s2, 4 y2, 5 y1
    std::vector<double> signal;
    double T;
    int mode, n, code;
  };
  // An index of -1 replaces no signal. Mode 10 is refused here, although the multi-rate analyser
  // accepts a tens digit of 2, and a complex row gives 10 where that analyser gives 9.
  const Case cases[] = {
      {"s1 of 128", 0, Row(Noise(128, 1)), 1e-4, 0, 200, 4},
      {"y1 a column", 5, Buf({256, 1}), 1e-4, 0, 200, 10},
      {"complex u2", 1, Buf({-1, -256}), 1e-4, 0, 200, 10},
      {"99 frequencies", -1, {}, 1e-4, 0, 99, 7},
      {"period 0", -1, {}, 0, 0, 200, 11},
      {"two records", -1, {}, 1e-4, 10, 200, 11},
      {"units digit 2", -1, {}, 1e-4, 2, 200, 11},
  };
  for (const auto& c : cases) {
    std::vector<std::vector<double>> sig;
    for (unsigned k = 0; k < 6; ++k) sig.push_back(Row(Noise(256, k + 1)));
    if (c.bad >= 0) {
      sig[c.bad] = c.signal;
      // Makes room for 256 complex values, so that a buffer given as a bare header still has
      // storage for the size it announces.
      sig[c.bad].resize(2 + 2 * 256 + 8, 0.0);
    }
    Analysis a;
    EXPECT_EQ(K4Z_QVR_FRS_iloop(a.response.data(), &a.cross, &a.phase, sig[0].data(), sig[1].data(), sig[2].data(),
                                sig[3].data(), sig[4].data(), sig[5].data(), c.T, c.mode, c.n),
              c.code)
        << c.what;
    EXPECT_EQ(a.cross, kUnwritten) << c.what;
  }
}

}  // namespace
