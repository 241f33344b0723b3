// Digital filters, filter coefficients and the bilinear transforms.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "buffers.h"
#include "kvoservo/kvoservo.h"
#include "tustin.h"

using kvotest::Buf;
using kvotest::kUnwritten;
using kvotest::Near;
using kvotest::Out;

namespace {

// Matrices are flat arrays of rows, columns, then elements, so the data start at index 2. Here
// y(k) = x(k) + 0.5 y(k-1), and a step of ones gives 1, 1.5, 1.75, 1.875. The trailing kUnwritten
// checks that nothing is stored behind the fourth sample.
TEST(KvoDfilter, DifferenceEquation) {
  auto b = Buf({1, 2, 1, 0});
  auto a = Buf({1, 2, 1, -0.5});
  auto x = Buf({1, 4, 1, 1, 1, 1});
  auto y = Out();
  ASSERT_EQ(dfilter(y.data(), b.data(), a.data(), x.data()), 0);
  EXPECT_TRUE(Near(y, {1, 4, 1, 1.5, 1.75, 1.875, kUnwritten}));

  // Not normalised: 2 y(k) - y(k-1) = 4 x(k) is y(k) = 0.5 y(k-1) + 2 x(k).
  auto b2 = Buf({1, 2, 4, 0});
  auto a2 = Buf({1, 2, 2, -1});
  ASSERT_EQ(dfilter(y.data(), b2.data(), a2.data(), x.data()), 0);
  EXPECT_TRUE(Near(y, {1, 4, 2, 3, 3.5, 3.75}));
}

TEST(KvoDfilter, Errors) {
  auto row2 = Buf({1, 2, 1, 0});
  auto row3 = Buf({1, 3, 1, 0, 0});
  auto zero_lead = Buf({1, 2, 0, 1});
  auto matrix = Buf({2, 2, 1, 0, 0, 1});
  // Negative dimensions mark a complex matrix with two values per element, hence four numbers for
  // 1 x 2.
  auto cplx = Buf({-1, -2, 1, 0, 0, 0});
  auto x = Buf({1, 3, 1, 2, 3});
  struct Case {
    double* b;
    double* a;
    double* x;
    int code;
  };
  const Case cases[] = {
      {cplx.data(), row2.data(), x.data(), 9},   {matrix.data(), row2.data(), x.data(), 4},
      {row2.data(), row3.data(), x.data(), 4},   {row2.data(), row2.data(), matrix.data(), 4},
      {row2.data(), zero_lead.data(), x.data(), 11},
  };
  for (const auto& c : cases) {
    auto y = Out();
    EXPECT_EQ(dfilter(y.data(), c.b, c.a, c.x), c.code);
    // Errors have to be found before the output header is written.
    EXPECT_EQ(y[0], kUnwritten);
  }
}

// Evaluates both polynomials on the unit circle at z = e^(jwT). Index 2 holds the coefficient of z
// squared, so the buffers must be second order.
std::complex<double> Response(const std::vector<double>& num, const std::vector<double>& den, double w, double T) {
  const auto z = std::polar(1.0, w * T);
  return (num[2] * z * z + num[3] * z + num[4]) / (den[2] * z * z + den[3] * z + den[4]);
}

TEST(KvoNotch, DepthSetsTheGainAtTheNotchFrequency) {
  const double T = 0.001;
  const double f = 200;
  // Depths 1 to 3 leave 0.2, 0.4 and 0.6 of the amplitude, for example 20 log10(0.2) = -13.98 dB.
  // Depth 0 removes the frequency completely; rounding decides how far down the computed gain
  // lands, so that case is only bounded.
  const double expected_db[] = {-INFINITY, -13.979400086720377, -7.958800173440752, -4.436974992327128};
  for (int depth = 0; depth < 4; ++depth) {
    auto num = Out();
    auto den = Out();
    ASSERT_EQ(filNH(num.data(), den.data(), f, 1, depth, T), 0);
    const double gain = 20 * std::log10(std::abs(Response(num, den, 2 * M_PI * f, T)));
    if (depth == 0) {
      EXPECT_EQ(num[2], num[4]);
      EXPECT_LT(gain, -200);
    } else {
      EXPECT_NEAR(gain, expected_db[depth], 1e-9) << depth;
    }
    EXPECT_NEAR(std::abs(Response(num, den, 0, T)), 1.0, 1e-12);
  }
}

TEST(KvoNotch, ParameterRanges) {
  struct Case {
    double f;
    int width;
    int depth;
    double T;
    int code;
  };
  // With T = 0.001 half the sampling rate is 500 Hz, which is still accepted. The last case uses
  // width 3 and depth 3, both valid, so only T = 0 can cause its refusal.
  const Case cases[] = {{500, 0, 0, 0.001, 0}, {501, 0, 0, 0.001, 11}, {0, 0, 0, 0.001, 11},
                        {100, 4, 0, 0.001, 11}, {100, 0, 4, 0.001, 11}, {100, -1, 0, 0.001, 11},
                        {100, 3, 3, 0, 11}};
  for (const auto& c : cases) {
    auto num = Out();
    auto den = Out();
    EXPECT_EQ(filNH(num.data(), den.data(), c.f, c.width, c.depth, c.T), c.code) << c.f;
    if (c.code == 0) continue;
    EXPECT_EQ(num[0], kUnwritten);
  }
}

TEST(KvoLowPass, CornerAndRanges) {
  struct Case {
    double fa;
    double fb;
    double r;
    int mode;
    int code;
    double corner;
  };
  const Case cases[] = {{300, 100, 4, 0, 0, 200}, {300, 100, 9, 0, 0, 100}, {300, 100, 4, 1, 0, 300},
                        {300, 100, 4, 2, 11, 0},  {300, 100, -1, 0, 11, 0}, {1001, 100, 4, 0, 11, 0},
                        {300, 0, 4, 0, 11, 0}};
  const double T = 0.001;
  for (const auto& c : cases) {
    auto num = Out();
    auto den = Out();
    EXPECT_EQ(filLPF(num.data(), den.data(), c.fa, c.fb, c.r, T, c.mode), c.code) << c.fa << " " << c.r;
    if (c.code != 0) {
      EXPECT_EQ(num[0], kUnwritten);
      continue;
    }
    // For a corner of 200 the filter is 0.2 z / (z - 0.8). The two values share T x corner so that
    // the gain at z = 1 stays 0.2 / 0.2 = 1.
    EXPECT_TRUE(Near(num, {1, 2, T * c.corner, 0}));
    EXPECT_TRUE(Near(den, {1, 2, 1, T * c.corner - 1}));
  }
}

TEST(KvoTustin, PolyMulLinear) {
  std::vector<double> p = {1, 2, 1, 2, kUnwritten, kUnwritten};
  const double factor[] = {3, 1};
  // The product replaces p in place: (s + 2)(3s + 1) = 3s^2 + 7s + 2. The column count grows from
  // 2 to 3, so the buffer needs a spare element.
  ASSERT_EQ(kvoservo::poly_mul_linear(p.data(), factor, 2), 0);
  EXPECT_TRUE(Near(p, {1, 3, 3, 7, 2, kUnwritten}));
  EXPECT_EQ(kvoservo::poly_mul_linear(p.data(), factor, 1), 3);
}

TEST(KvoTustin, FirstOrderLagAndBack) {
  auto num = Buf({1, 2, 0, 1});
  auto den = Buf({1, 2, 1, 1});
  auto numd = Out();
  auto dend = Out();
  // With T = 2 the bilinear substitution is s = (z - 1)/(z + 1), which turns 1/(s + 1) into (0.5z
  // + 0.5)/z with a leading denominator coefficient of 1.
  ASSERT_EQ(kvoservo::tf_c2d(numd.data(), dend.data(), 2, num.data(), den.data()), 0);
  EXPECT_TRUE(Near(numd, {1, 2, 0.5, 0.5, kUnwritten}));
  EXPECT_TRUE(Near(dend, {1, 2, 1, 0, kUnwritten}));

  // A second-order resonance survives the round trip.
  auto num2 = Buf({1, 3, 0, 2, 400});
  auto den2 = Buf({1, 3, 1, 4, 400});
  ASSERT_EQ(kvoservo::tf_c2d(numd.data(), dend.data(), 0.001, num2.data(), den2.data()), 0);
  auto numc = Out();
  auto denc = Out();
  // Both directions must use the same T. The original denominator is already monic, so the
  // coefficients can be compared directly.
  ASSERT_EQ(kvoservo::tf_d2c(numc.data(), denc.data(), 0.001, numd.data(), dend.data()), 0);
  EXPECT_TRUE(Near(numc, {1, 3, 0, 2, 400}, 1e-9));
  EXPECT_TRUE(Near(denc, {1, 3, 1, 4, 400}, 1e-9));
}

TEST(KvoTustin, Errors) {
  auto row2 = Buf({1, 2, 1, 1});
  auto row3 = Buf({1, 3, 1, 1, 1});
  auto col = Buf({2, 1, 1, 1});
  auto out1 = Out();
  auto out2 = Out();
  EXPECT_EQ(kvoservo::tf_c2d(out1.data(), out2.data(), 0.1, col.data(), row2.data()), 10);
  EXPECT_EQ(kvoservo::tf_c2d(out1.data(), out2.data(), 0.1, row2.data(), col.data()), 10);
  EXPECT_EQ(kvoservo::tf_c2d(out1.data(), out2.data(), 0.1, row2.data(), row3.data()), 4);
  EXPECT_EQ(kvoservo::tf_d2c(out1.data(), out2.data(), 0, row2.data(), row2.data()), 11);
  EXPECT_EQ(out1[0], kUnwritten);
}

}  // namespace
