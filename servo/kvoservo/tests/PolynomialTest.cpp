// Polynomial roots, products and values.

#include <gtest/gtest.h>

#include <vector>

#include "buffers.h"
#include "kvoservo/kvoservo.h"
#include "polynomial.h"

using kvotest::Buf;
using kvotest::kUnwritten;
using kvotest::Near;
using kvotest::Out;

namespace {

// Runs the polynomial routines on flat buffers: two header values give rows and columns, the data
// follow, and negative header values mark complex data, real parts first, then imaginary parts.
// Coefficients run from the highest power down. Where an expected list ends in kUnwritten, the
// test also proves that nothing was written past the result; refused input is checked by its
// return code.
TEST(KvoPolynomial, RootsTrimsTheCallersBuffer) {
  auto p = Buf({1, 4, 0, 0, 1, -3});
  auto out = Out();
  ASSERT_EQ(roots(out.data(), p.data()), 0);
  // The two leading zeros are cut in place: the header drops from 4 to 2 columns and 1, -3 move to
  // the front, so a caller that reuses p sees the shorter polynomial.
  EXPECT_TRUE(Near(p, {1, 2, 1, -3}));
  EXPECT_TRUE(Near(out, {-1, -1, 3, 0, kUnwritten}));
}

TEST(KvoPolynomial, RootsOfACubic) {
  auto p = Buf({4, 1, 2, -12, 22, -12});  // column, 2(x-1)(x-2)(x-3)
  auto out = Out();
  ASSERT_EQ(roots(out.data(), p.data()), 0);
  ASSERT_EQ(out[0], -3);
  std::vector<double> re(out.begin() + 2, out.begin() + 5);
  // The order of the roots is not part of the check. Sorting the real parts alone loses nothing,
  // because the imaginary parts are all expected to be 0.
  std::sort(re.begin(), re.end());
  EXPECT_TRUE(Near(re, {1, 2, 3}, 1e-12));
  EXPECT_TRUE(Near({out.begin() + 5, out.begin() + 8}, {0, 0, 0}, 1e-12));
}

TEST(KvoPolynomial, RootsErrors) {
  struct Case {
    std::vector<double> p;
    int code;
  };
  // A constant and an all-zero row have no roots (6); complex coefficients give 9, a 2 x 2 matrix
  // 3 and an empty buffer 4.
  const Case cases[] = {
      {{1, 1, 5}, 6}, {{1, 3, 0, 0, 0}, 6}, {{-1, -2, 1, 1, 0, 1}, 9}, {{2, 2, 1, 2, 3, 4}, 3}, {{0, 3}, 4}};
  for (const auto& c : cases) {
    auto p = Buf(c.p);
    auto out = Out();
    EXPECT_EQ(roots(out.data(), p.data()), c.code) << c.p[0] << "," << c.p[1];
    EXPECT_EQ(out[0], kUnwritten);
  }
}

TEST(KvoPolynomial, PolyFromRoots) {
  struct Case {
    std::vector<double> r;
    std::vector<double> expected;
  };
  // Roots 1 and 2 give x^2 - 3x + 2, the pair 1 +/- 2i gives the real row x^2 - 2x + 5, and no
  // roots give the constant 1.
  const Case cases[] = {
      {{2, 1, 1, 2}, {1, 3, 1, -3, 2}},
      {{-2, -1, 1, 1, 2, -2}, {1, 3, 1, -2, 5}},
      {{0, 4}, {1, 1, 1}},
  };
  for (const auto& c : cases) {
    auto r = Buf(c.r);
    auto out = Out();
    ASSERT_EQ(poly(out.data(), r.data()), 0);
    auto expected = c.expected;
    expected.push_back(kUnwritten);
    EXPECT_TRUE(Near(out, expected));
  }
}

TEST(KvoPolynomial, Conv) {
  auto a = Buf({1, 2, 1, 1});
  auto b = Buf({1, 2, 1, -1});
  auto out = Out();
  ASSERT_EQ(conv(out.data(), a.data(), b.data()), 0);
  EXPECT_TRUE(Near(out, {1, 3, 1, 0, -1, kUnwritten}));
  auto cplx = Buf({-1, -2, 1, 1, 0, 0});
  EXPECT_EQ(conv(out.data(), cplx.data(), b.data()), 9);
  auto rows2 = Buf({2, 1, 1, 1});
  EXPECT_EQ(conv(out.data(), a.data(), rows2.data()), 4);
}

TEST(KvoPolynomial, PolyvalRewritesAColumnOfPoints) {
  auto p = Buf({1, 3, 1, 0, -1});  // x^2 - 1
  auto x = Buf({3, 1, 0, 2, -3});
  auto out = Out();
  ASSERT_EQ(polyval(out.data(), p.data(), x.data()), 0);
  EXPECT_TRUE(Near(x, {1, 3, 0, 2, -3}));
  EXPECT_TRUE(Near(out, {1, 3, -1, 3, 8, kUnwritten}));

  auto xi = Buf({-1, -1, 0, 1});  // x = i gives -2
  ASSERT_EQ(polyval(out.data(), p.data(), xi.data()), 0);
  // The result stays in complex form although its imaginary part is 0.
  EXPECT_TRUE(Near(out, {-1, -1, -2, 0}));
  auto bad = Buf({2, 2, 1, 2, 3, 4});
  EXPECT_EQ(polyval(out.data(), p.data(), bad.data()), 3);
}

TEST(KvoPolynomial, RationalvalWritesZeroWhereTheDenominatorVanishes) {
  auto num = Buf({1, 1, 1});
  auto den = Buf({1, 2, 1, -1});  // 1/(x - 1)
  auto x = Buf({1, 3, 0, 1, 3});
  auto out = Out();
  ASSERT_EQ(rationalval(out.data(), num.data(), den.data(), x.data()), 0);
  // At 0 and 3 the quotient is 1/-1 and 1/2; at 1 the denominator is 0 and the element becomes 0
  // instead of infinity.
  EXPECT_TRUE(Near(out, {1, 3, -1, 0, 0.5, kUnwritten}));

  auto s = Buf({-1, -1, 0, 1});  // 1/(s + 1) at s = i: 0.5 - 0.5i
  auto den2 = Buf({1, 2, 1, 1});
  ASSERT_EQ(rationalval(out.data(), num.data(), den2.data(), s.data()), 0);
  EXPECT_TRUE(Near(out, {-1, -1, 0.5, -0.5}));
}

TEST(KvoPolynomial, SortByModulus) {
  auto in = Buf({-3, -1, -1, 0.5, -1, -1, 0, 1});
  auto out = Out();
  ASSERT_EQ(kvoservo::sort_by_modulus(in.data(), out.data()), 0);
  // The moduli are 1.414, 0.5 and 1.414: 0.5 moves to the front, and the two equal ones keep their
  // input order.
  EXPECT_TRUE(Near(out, {-3, -1, 0.5, -1, -1, 0, -1, 1, kUnwritten}));
}

}  // namespace
