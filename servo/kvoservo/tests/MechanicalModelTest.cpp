// Mechanical model from a frequency response: QVRMD_F2DSS and the damping
// search it builds on.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "buffers.h"
#include "kvoservo/kvoservo.h"
#include "mech_model.h"
#include "tustin.h"

using kvotest::Buf;
using kvotest::kUnwritten;
using kvotest::Out;
using kvotest::Row;

namespace {

using Complex = std::complex<double>;
constexpr double kT = 1.0 / 4500;

Complex Eval(const std::vector<double>& p, Complex s) {
  Complex v = 0.0;
  for (const double c : p) v = v * s + c;
  return v;
}

// A plant num/den in s measured at 400 frequencies from lo to hi Hz, and a
// time record of it (Tustin at kT) driven by noise.
struct Measurement {
  std::vector<double> gain, phase, freq, u, y;
  Measurement(const std::vector<double>& num, const std::vector<double>& den, double lo = 0.5, double hi = 2000) {
    std::vector<double> g, p, w;
    double unwrap = 0.0;
    double last = 0.0;
    for (int i = 0; i < 400; ++i) {
      const double wi = 2 * M_PI * lo * std::pow(hi / lo, i / 399.0);
      const Complex h = Eval(num, {0, wi}) / Eval(den, {0, wi});
      double deg = std::arg(h) * 57.29577951308232 + unwrap;
      if (i > 0 && deg - last > 180) unwrap -= 360, deg -= 360;
      if (i > 0 && deg - last < -180) unwrap += 360, deg += 360;
      last = deg;
      g.push_back(20 * std::log10(std::abs(h)));
      p.push_back(deg);
      w.push_back(wi);
    }
    gain = Row(g);
    phase = Row(p);
    freq = Row(w);
    Record(num, den);
  }

  void Record(std::vector<double> num, std::vector<double> den) {
    num.insert(num.begin(), den.size() - num.size(), 0.0);
    auto nb = Row(num);
    auto db = Row(den);
    std::vector<double> nd(nb.size()), dd(db.size());
    ASSERT_EQ(kvoservo::tf_c2d(nd.data(), dd.data(), kT, nb.data(), db.data()), 0);
    std::vector<double> e(1024);
    unsigned x = 11;
    for (auto& v : e) {
      x = x * 1664525u + 1013904223u;
      v = static_cast<double>(x >> 8) / 16777216.0 - 0.5;
    }
    u = Row(e);
    y = Out(2 + 1024 + 8);
    ASSERT_EQ(dfilter(y.data(), nd.data(), dd.data(), u.data()), 0);
  }
};

struct Result {
  std::vector<double> A = Out(2 + 175 * 175 + 8), B = Out(2 + 175 + 8), C = Out(2 + 175 + 8), D = Out(16);
  double scale = kUnwritten, limit = kUnwritten;
  int Run(Measurement& m, double T = kT, int n = 400) {
    return QVRMD_F2DSS(A.data(), B.data(), C.data(), D.data(), &scale, &limit, m.u.data(), m.y.data(), T,
                       m.gain.data(), m.phase.data(), m.freq.data(), n);
  }
  double GainAt(double w) {
    auto row = Row({w, 2 * w});
    std::vector<double> out = Out(64);
    EXPECT_EQ(ss_dbode(out.data(), A.data(), B.data(), C.data(), D.data(), kT, row.data()), 0);
    return out[2];
  }
};

// sum Z^2 / sum Z of reference over plant gains at 30 points from 0.1 Hz to top rad/s.
template <typename F>
double ExpectedScale(double top, F ratio) {
  double sum = 0;
  double sum2 = 0;
  for (int i = 0; i < 30; ++i) {
    const double w = 0.6283185307179586 * std::pow(top / 0.6283185307179586, i / 29.0);
    const double z = ratio(Complex(0, w));
    sum += z;
    sum2 += z * z;
  }
  return sum2 / sum;
}

// K (s^2/wa^2 + 2 za s/wa + 1) / (s (s^2/wr^2 + 2 zr s/wr + 1)).
Measurement TwoMass(double K, double fa, double fr, double za, double zr) {
  const double wa = 2 * M_PI * fa;
  const double wr = 2 * M_PI * fr;
  return Measurement({K / (wa * wa), 2 * K * za / wa, K}, {1 / (wr * wr), 2 * zr / wr, 1, 0});
}

TEST(KvoMechanicalModel, TwoMassPlantIsFollowedAtItsPair) {
  Measurement m = TwoMass(200, 40, 60, 0.04, 0.03);
  Result r;
  ASSERT_EQ(r.Run(m), 0);
  // One pair: 3 mechanical states and 26 of the residual model.
  EXPECT_EQ(r.A[0], 29);
  EXPECT_EQ(r.A[1], 29);
  for (const double f : {5.0, 40.0, 60.0, 200.0}) {
    const double w = 2 * M_PI * f;
    const double wa = 2 * M_PI * 40, wr = 2 * M_PI * 60;
    const Complex s(0, w);
    const Complex plant = 200.0 * (s * s / (wa * wa) + 0.08 * s / wa + 1.0) / (s * (s * s / (wr * wr) + 0.06 * s / wr + 1.0));
    EXPECT_NEAR(r.GainAt(w), 20 * std::log10(std::abs(plant)), 1.0) << f;
  }
  // Below 0.8 times the dip the reference pair over (s + 0.1 Hz) is matched
  // against the model, which has the plant's pair: the ratio is s / (s + 0.1 Hz) / 200.
  // The gain factor is fitted once, with the starting dampings, so the model
  // sits about 0.2 dB off the plant: 4 percent.
  const double expected = ExpectedScale(0.8 * 2 * M_PI * 40, [](Complex s) {
    return std::abs(s / (s + 0.6283185307179586)) / 200;
  });
  EXPECT_NEAR(r.scale, expected, 0.04 * expected);
}

TEST(KvoMechanicalModel, WithoutPairsTheModelIsAnIntegrator) {
  Measurement m({50}, {1, 0});
  Result r;
  ASSERT_EQ(r.Run(m), 0);
  EXPECT_EQ(r.A[0], 27);  // (tau s + 1)/s and the residual model
  EXPECT_NEAR(r.scale, 1.0 / 50, 0.02 / 50);
  // The phase never falls below -170 degrees: the last gain (below 0 dB) gives 0 dB.
  EXPECT_NEAR(r.limit, 0.9 / r.scale, 1e-9);
}

TEST(KvoMechanicalModel, PairAbove100HzKeepsTheLowBandScale) {
  Measurement m = TwoMass(20, 150, 220, 0.05, 0.03);
  Result r;
  ASSERT_EQ(r.Run(m), 0);
  EXPECT_EQ(r.A[0], 29);
  // 1/s against the plant from 0.1 to 100 Hz, where its pair already counts.
  const double wa = 2 * M_PI * 150, wr = 2 * M_PI * 220;
  const double expected = ExpectedScale(628.3185307179587, [&](Complex s) {
    const Complex plant = 20.0 * (s * s / (wa * wa) + 0.1 * s / wa + 1.0) / (s * (s * s / (wr * wr) + 0.06 * s / wr + 1.0));
    return 1.0 / std::abs(s) / std::abs(plant);
  });
  EXPECT_NEAR(r.scale, expected, 0.02 * expected);
}

TEST(KvoMechanicalModel, GainLimitFromTheFirstPhaseBelowMinus170) {
  // Above the resonance the phase of the two-mass plant approaches -90 again;
  // a third-order lag falls below -170 degrees and stays there.
  Measurement m({1e6}, {1, 300, 3e4, 1e6});
  Result r;
  ASSERT_EQ(r.Run(m), 0);
  int p = 401;
  for (int pos = 3; pos + 1 <= 401; ++pos) {
    if ((m.phase[pos - 1] + m.phase[pos] + m.phase[pos + 1]) / 3 < -170) {
      p = pos;
      break;
    }
  }
  ASSERT_LT(p, 401);
  double g_max = 0;
  for (int pos = p; pos <= 401; ++pos) g_max = std::max(g_max, m.gain[pos]);
  EXPECT_NEAR(r.limit, 0.9 / std::pow(10, g_max / 20) / r.scale, 1e-9 * r.limit);
}

TEST(KvoMechanicalModel, Errors) {
  struct Case {
    const char* what;
    void (*spoil)(Measurement&, double&, int&);
    int code;
  };
  const Case cases[] = {
      {"u of 512", [](Measurement& m, double&, int&) { m.u[1] = 512; }, 10},
      {"y a column", [](Measurement& m, double&, int&) { m.y[0] = 1024; m.y[1] = 1; }, 10},
      {"period 0", [](Measurement&, double& T, int&) { T = 0; }, 11},
      {"gain a column", [](Measurement& m, double&, int&) { m.gain[0] = 400; m.gain[1] = 1; }, 10},
      {"phase shorter", [](Measurement& m, double&, int&) { m.phase[1] = 399; }, 4},
      {"N = 0", [](Measurement&, double&, int& n) { n = 0; }, 11},
      {"N not the rows' length", [](Measurement&, double&, int& n) { n = 399; }, 7},
  };
  for (const auto& c : cases) {
    Measurement m({50}, {1, 0});
    double T = kT;
    int n = 400;
    c.spoil(m, T, n);
    Result r;
    EXPECT_EQ(r.Run(m, T, n), c.code) << c.what;
    EXPECT_EQ(r.A[0], kUnwritten) << c.what;
    EXPECT_EQ(r.scale, kUnwritten) << c.what;
  }
  // Measured only from 200 Hz up: no frequency between 10 and 100 Hz.
  Measurement high({50}, {1, 0}, 200, 2000);
  Result r;
  EXPECT_EQ(r.Run(high), 13);
}

// One pair: the dip at 100 rad/s on the numerator, the denominator fixed at
// s (s^2 + 2 0.05 200 s + 200^2); the measured gain at the dip is the
// model's with the anti-resonance damping `target`.
kvoservo::MechanicalFit PairAt100(double target, std::vector<double>* gain) {
  kvoservo::MechanicalFit fit;
  fit.anti = {{2}, {100}, {0.05}, std::vector<Complex>(2)};
  fit.res = {{3}, {200}, {0.05}, std::vector<Complex>(2)};
  fit.den = {1, 20, 40000, 0};
  const Complex s(0, 100);
  gain->assign(8, 0.0);
  (*gain)[2] = 20 * std::log10(std::abs((s * s + 200.0 * target * s + 1e4) / Eval(fit.den, s)));
  return fit;
}

TEST(KvoMechanicalModel, DampingSearchStopsAtTheFirstStepThatIsNotBetter) {
  const struct {
    double target;
    double kept;
  } cases[] = {
      {0.0, 0.005},  // the error grows from the first step: 0.005 stays
      {0.1, 0.1},    // falls until 0.1, grows after it
      {2.0, 1.0},    // falls all the way: the search ends at 1
  };
  for (const auto& c : cases) {
    std::vector<double> gain;
    auto fit = PairAt100(c.target, &gain);
    kvoservo::TuneZeroDamping(&fit, 0, gain.data());
    EXPECT_NEAR(fit.anti.zeta[0], c.kept, 1e-12) << c.target;
    EXPECT_NEAR(fit.anti.roots[0].real(), -c.kept * 100, 1e-9) << c.target;
    EXPECT_EQ(fit.num.size(), 4u);
  }
}

}  // namespace
