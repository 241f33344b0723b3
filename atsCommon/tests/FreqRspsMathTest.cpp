// The frequency-response arithmetic on responses of known shape: the closed
// loop of an analytic open loop, the point where G = -1, the phase's normal
// range, the anti-vibration peaks and the joining of two bands.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "freq_rsps_math.h"

namespace {

using tunecmn::SpliceRecord;

constexpr double kPi = 3.14159265358979323846;

// A response of rows frequency, dB, degrees from complex values.
CMatrix Response(const std::vector<double>& f, const std::vector<std::complex<double>>& h) {
  CMatrix m(3, static_cast<int>(f.size()));
  for (int j = 0; j < m.Col(); ++j) {
    m[0][j] = f[static_cast<std::size_t>(j)];
    m[1][j] = 20 * std::log10(std::abs(h[static_cast<std::size_t>(j)]));
    m[2][j] = std::arg(h[static_cast<std::size_t>(j)]) * 180 / kPi;
  }
  return m;
}

// A PI velocity loop on an inertia with a lag: K (1 + wi/s) / s / (1 + s/wl).
std::complex<double> OpenLoop(double f) {
  const std::complex<double> s(0, 2 * kPi * f);
  return 600.0 * (1.0 + 60.0 / s) / s / (1.0 + s / 3000.0);
}

TEST(FreqRspsMath, TheClosedLoopOfAnAnalyticOpenLoopMatchesGOverOnePlusG) {
  std::vector<double> f;
  std::vector<std::complex<double>> open, closed;
  for (double x = 10; x <= 2250; x *= 1.05) {
    f.push_back(x);
    open.push_back(OpenLoop(x));
    closed.push_back(open.back() / (1.0 + open.back()));
  }
  const CMatrix got = tunecmn::ClosedLoopOf(Response(f, open));
  const CMatrix want = Response(f, closed);
  ASSERT_EQ(got.Col(), want.Col());
  double previous = 0;
  for (int j = 0; j < got.Col(); ++j) {
    EXPECT_DOUBLE_EQ(got[0][j], want[0][j]);
    EXPECT_NEAR(got[1][j], want[1][j], 1e-9) << f[static_cast<std::size_t>(j)];
    // Unwrapped: equal up to whole turns, and no jump of half a turn or more.
    const double turns = (got[2][j] - want[2][j]) / 360;
    EXPECT_NEAR(turns, std::round(turns), 1e-9) << f[static_cast<std::size_t>(j)];
    if (j > 0) {
      EXPECT_LT(std::fabs(got[2][j] - previous), 180);
    }
    previous = got[2][j];
  }
}

TEST(FreqRspsMath, AtGEqualMinusOneTheClosedLoopKeepsThePreviousPoint) {
  CMatrix open(3, 3);
  const double points[3][3] = {{100, 200, 300}, {-3, 0, 3}, {-170, -180, -190}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) open[r][c] = points[r][c];
  const CMatrix closed = tunecmn::ClosedLoopOf(open);
  EXPECT_DOUBLE_EQ(closed[1][1], closed[1][0]);
  EXPECT_TRUE(std::isfinite(closed[1][2]));
  EXPECT_TRUE(std::isfinite(closed[2][1]));
}

TEST(FreqRspsMath, ThePhaseMovesByWholeTurnsToStartNearMinusNinety) {
  const struct {
    double first, shift;
  } cases[] = {{-90, 0}, {-100, 0}, {80, 0}, {100, -360}, {-450, 360}, {270, -360}, {-800, 720}, {630, -720}};
  for (const auto& c : cases) {
    CMatrix m(3, 2);
    m[0][0] = 10, m[0][1] = 20, m[2][0] = c.first, m[2][1] = c.first - 5;
    tunecmn::NormalisePhase(&m);
    EXPECT_DOUBLE_EQ(m[2][0], c.first + c.shift) << c.first;
    EXPECT_DOUBLE_EQ(m[2][1], c.first - 5 + c.shift) << c.first;
  }
}

TEST(FreqRspsMath, EachAntiVibrationPeakIsTheLowestGainSinceThePreviousPeak) {
  CMatrix open(3, 7);
  const double f[] = {10, 100, 200, 300, 400, 500, 600}, g[] = {5, -8, -2, 3, -20, -6, 1};
  for (int j = 0; j < 7; ++j) open[0][j] = f[j], open[1][j] = g[j];
  CMatrix vib(3, 2);
  vib[0][0] = 300, vib[0][1] = 600;
  const CMatrix anti = tunecmn::AntiVibrationPeaks(open, vib);
  ASSERT_EQ(anti.Col(), 2);
  EXPECT_EQ(anti[0][0], 100);
  EXPECT_EQ(anti[1][0], -8);
  EXPECT_EQ(anti[0][1], 400);
  EXPECT_EQ(anti[1][1], -20);
}

TEST(FreqRspsMath, ValuesBetweenPointsAreInterpolatedAndNoneOutside) {
  CMatrix m(3, 2);
  m[0][0] = 100, m[0][1] = 200, m[1][0] = -10, m[1][1] = 10;
  double v = 0;
  ASSERT_TRUE(tunecmn::ValueAt(m, 1, 150, &v));
  EXPECT_DOUBLE_EQ(v, 0);
  EXPECT_FALSE(tunecmn::ValueAt(m, 1, 99, &v));
  EXPECT_FALSE(tunecmn::ValueAt(m, 1, 201, &v));
}

// Two bands of one response: below the blend the new band, above it the
// accumulated one, and in between a blend that goes from one to the other.
TEST(FreqRspsMath, TwoBandsJoinOverTheBlend) {
  std::vector<double> f;
  for (double x = 10; x <= 1000; x += 10) f.push_back(x);
  CMatrix a(3, static_cast<int>(f.size())), n(3, static_cast<int>(f.size()));
  for (int j = 0; j < a.Col(); ++j) {
    a[0][j] = n[0][j] = f[static_cast<std::size_t>(j)];
    a[1][j] = 10, n[1][j] = 0;
    a[2][j] = -100, n[2][j] = -100 - 360;  // a whole turn apart
  }
  const CServoLink link;
  SpliceRecord s{};
  s.dCross = 0;
  const CMatrix whole = tunecmn::SpliceResponses(link, a, n, s);
  ASSERT_EQ(whole.Col(), a.Col());
  EXPECT_EQ(whole[1][0], 10) << "no cross-over: the accumulated response whole";

  s.dCross = 200, s.dLower = 100, s.dUpper = 400, s.dLowerExp = 0.5, s.dUpperExp = 0.5;
  const CMatrix j = tunecmn::SpliceResponses(link, a, n, s);
  // r = 200 (100/200)^0.5 = 141.4, top = 200 (400/200)^0.5 = 282.8.
  double below = 0, above = 0, middle = 0, phase = 0;
  ASSERT_TRUE(tunecmn::ValueAt(j, 1, 140, &below));
  ASSERT_TRUE(tunecmn::ValueAt(j, 1, 290, &above));
  ASSERT_TRUE(tunecmn::ValueAt(j, 1, 210, &middle));
  ASSERT_TRUE(tunecmn::ValueAt(j, 2, 140, &phase));
  EXPECT_EQ(below, 0);
  EXPECT_EQ(above, 10);
  EXPECT_GT(middle, 0);
  EXPECT_LT(middle, 10);
  EXPECT_DOUBLE_EQ(phase, -100) << "the new band moved by the whole turn to the accumulated one";
}

}  // namespace
