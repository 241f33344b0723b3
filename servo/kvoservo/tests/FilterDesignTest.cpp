// Filter settings: filt_param, NijiOptParam, NijiOptParam1, versiondll and
// the continuous response tf_bode_jw they build on.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "filter_design.h"
#include "kvoservo/kvoservo.h"

namespace {

constexpr double kUntouched = -777.0;

TEST(KvoFilterDesign, VersionIsFixed) {
  double v = 0.0;
  EXPECT_EQ(versiondll(&v), 0);
  EXPECT_EQ(v, -1.0703);
}

struct Niji1Case {
  double a, b, c;
  int code;
  double out1, out2;
};
const Niji1Case kNiji1Cases[] = {
    {2, 1, 1, 0, 5, 5 * M_SQRT2},
    {1, 0, 0.5, 0, 1, M_SQRT2},
    {2, 1, 0, 13, kUntouched, kUntouched},   // c must be positive
    {0, 1, 1, 13, kUntouched, kUntouched},   // a = 0 would divide by zero
    {-1, 1, 1, 13, kUntouched, kUntouched},
    {2, -0.5, 1, 13, kUntouched, kUntouched},
    {NAN, 1, 1, 13, kUntouched, kUntouched},
};

TEST(KvoFilterDesign, NijiOptParam1Table) {
  for (const auto& c : kNiji1Cases) {
    double o1 = kUntouched;
    double o2 = kUntouched;
    EXPECT_EQ(NijiOptParam1(c.a, c.b, c.c, &o1, &o2), c.code) << c.a << " " << c.b << " " << c.c;
    EXPECT_NEAR(o1, c.out1, 1e-12) << c.a;
    EXPECT_NEAR(o2, c.out2, 1e-12) << c.a;
  }
}

std::complex<double> PolyAt(const std::vector<double>& p, double w) {
  std::complex<double> v = 0.0;
  for (const double c : p) v = v * std::complex<double>(0.0, w) + c;
  return v;
}

TEST(KvoFilterDesign, TfBodeJwFirstOrderLag) {
  const double num[] = {1};
  const double den[] = {1, 1};
  const double w[] = {1};
  double gain = 0;
  double phase = 0;
  kvoservo::tf_bode_jw(num, den, 1, 2, w, 1, &gain, &phase);
  EXPECT_NEAR(gain, -3.0103, 1e-4);
  EXPECT_NEAR(phase, -45.0, 1e-12);
}

// A third-order lag runs to -270 degrees without a jump; the gain is that of
// the rational function evaluated directly.
TEST(KvoFilterDesign, TfBodeJwMatchesDirectEvaluationAndUnwraps) {
  const std::vector<double> num = {2, 3};
  const std::vector<double> den = {1, 3, 3, 1};  // (s + 1)^3
  std::vector<double> w;
  for (double x = 0.01; x < 1000; x *= 1.3) w.push_back(x);
  const int n = static_cast<int>(w.size());
  std::vector<double> gain(n);
  std::vector<double> phase(n);
  kvoservo::tf_bode_jw(num.data(), den.data(), 2, 4, w.data(), n, gain.data(), phase.data());
  for (int i = 0; i < n; ++i) {
    const std::complex<double> h = PolyAt(num, w[i]) / PolyAt(den, w[i]);
    EXPECT_NEAR(gain[i], 20 * std::log10(std::abs(h)), 1e-9) << w[i];
    if (i > 0) {
      EXPECT_LT(std::fabs(phase[i] - phase[i - 1]), 180.0) << w[i];
    }
  }
  EXPECT_NEAR(phase.back(), -180.0, 1.0);  // one zero, three poles
  // The gain output may be left out.
  std::vector<double> again(n);
  kvoservo::tf_bode_jw(num.data(), den.data(), 2, 4, w.data(), n, nullptr, again.data());
  EXPECT_EQ(again, phase);
}

TEST(KvoFilterDesign, FiltParamEqualSectionsTakeTheShiftFromTheFirst) {
  double out[5];
  ASSERT_EQ(filt_param(1.0, 2000.0, out), 0);
  // Both sections are the same, so k0 = k2 = 0 and the second shift is 13.
  EXPECT_EQ(out[1], 0.5);
  EXPECT_EQ(out[2], 0.5);
  // Every section has A + B + C = 2: E = 2 (1 - cos) / (1 + alpha), F = 2 alpha / (1 + alpha).
  const double theta = 2000.0 / 18000.0;
  const double alpha = std::sin(theta) / M_SQRT2;
  const double e = 2.0 * (1.0 - std::cos(theta)) / (1.0 + alpha);
  const double f = 2.0 * alpha / (1.0 + alpha);
  const double shift = std::min(13.0, 5.0 - std::ceil(std::log2(2.0 * f + e)));
  EXPECT_EQ(out[0], shift);
  EXPECT_NEAR(out[3], e * std::exp2(shift + 10) + 0.5, 1e-9);
  EXPECT_NEAR(out[4], f * 1024 + 0.5, 1e-9);
}

TEST(KvoFilterDesign, FiltParamUnequalSections) {
  double out[5];
  ASSERT_EQ(filt_param(4.0, 1000.0, out), 0);
  EXPECT_LE(out[0], 13.0);
  EXPECT_EQ(out[0], std::trunc(out[0]));
  // The second corner is twice the first: k0 and k2 are no longer zero, and
  // the coefficient k0 + k2 is the difference of the two sections' alphas.
  const auto a_of = [](double theta, double div) {
    return (1 + std::sin(theta) / div) / (1 - std::cos(theta));
  };
  const auto c_of = [](double theta, double div) {
    return (1 - std::sin(theta) / div) / (1 - std::cos(theta));
  };
  const double t1 = 1000.0 / 18000.0;
  const double a1 = a_of(t1, M_SQRT2);
  const double k0 = (a_of(2 * t1, 2 * M_SQRT2) - a1) / a1;
  const double k2 = -(c_of(2 * t1, 2 * M_SQRT2) - c_of(t1, M_SQRT2)) / a1;
  EXPECT_NEAR(out[1], k0 * std::exp2(out[0] + 7) + 0.5, 1e-6);
  EXPECT_NEAR(out[2], k2 * std::exp2(out[0] + 7) + 0.5, 1e-6);
}

TEST(KvoFilterDesign, FiltParamRefusesWhatWouldDivideByZero) {
  for (const double a : {0.0, -1.0, std::nan("")}) {
    double out[5] = {kUntouched, kUntouched, kUntouched, kUntouched, kUntouched};
    EXPECT_EQ(filt_param(a, 1000.0, out), 13) << a;
    EXPECT_EQ(out[0], kUntouched);
  }
  double out[5];
  EXPECT_EQ(filt_param(1.0, 0.0, out), 13);
  // A corner on the sampling rate leaves 1 - cos(theta) = 0.
  EXPECT_EQ(filt_param(1.0, 2 * M_PI * 18000.0, out), 13);
}

struct Plant {
  std::vector<double> p, q, w;
};

// 1000 points at 100, 101, ... rad/s; every open-loop phase far below
// -175 degrees, so no point is tested and the first allowed frequency passes.
Plant FlatPlant() {
  Plant plant;
  for (int i = 0; i < 1000; ++i) {
    plant.w.push_back(100.0 + i);
    plant.p.push_back(0.0);
    plant.q.push_back(-1000.0);
  }
  return plant;
}

TEST(KvoFilterDesign, NijiOptParamSearchesOnTheThinnedBand) {
  Plant plant = FlatPlant();
  double depth = 0;
  double freq = 0;
  ASSERT_EQ(NijiOptParam(plant.p.data(), plant.q.data(), plant.w.data(), 1000, 1, 1, 100, 1, 1, &depth, &freq, 1000),
            0);
  // Every depth passes, so the bisection ends at 7.9375; the first point at
  // or above 7.9375 x 100 rad/s among every seventh point is 800 (not 794).
  EXPECT_EQ(depth, 7.9375);
  EXPECT_EQ(freq, 800.0);
}

TEST(KvoFilterDesign, NijiOptParamWithoutBandPoints) {
  Plant plant = FlatPlant();
  double depth = 0;
  double freq = 0;
  // fc = sqrt(1000 x 1000 / 0.001) is above every frequency.
  ASSERT_EQ(NijiOptParam(plant.p.data(), plant.q.data(), plant.w.data(), 1000, 1000, 1, 0.001, 1, 1, &depth, &freq,
                         1000),
            0);
  EXPECT_EQ(depth, 1.0);
  EXPECT_EQ(freq, 62.83185307179586);
}

struct NijiArgs {
  int n;
  double a, b, c, d, e;
};
const NijiArgs kNijiBad[] = {
    {0, 1, 1, 1, 1, 1}, {10, 0, 1, 1, 1, 1}, {10, 1, -1, 1, 1, 1},
    {10, 1, 1, 0, 1, 1}, {10, 1, 1, 1, 0, 1}, {10, 1, 1, 1, 1, -0.1},
};

TEST(KvoFilterDesign, NijiOptParamArgumentErrors) {
  Plant plant = FlatPlant();
  for (const auto& c : kNijiBad) {
    double depth = kUntouched;
    double freq = kUntouched;
    EXPECT_EQ(NijiOptParam(plant.p.data(), plant.q.data(), plant.w.data(), c.n, c.a, c.b, c.c, c.d, c.e, &depth,
                           &freq, 100),
              13)
        << c.n << " " << c.a << " " << c.e;
    EXPECT_EQ(depth, kUntouched);
    EXPECT_EQ(freq, kUntouched);
  }
}

}  // namespace
