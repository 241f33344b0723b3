// Buffer headers, shape classes and the matrix operations.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "buffer.h"
#include "buffers.h"
#include "kvoservo/kvoservo.h"

using kvotest::Buf;
using kvotest::kUnwritten;
using kvotest::Near;
using kvotest::Out;

namespace {

// Checks how buffer headers are decoded, then the operations that read and write such buffers. A
// buffer starts with its row and column count, followed by the values row by row; two negative
// counts mark a complex matrix, whose imaginary parts all follow the real ones. Most tests build
// inputs with Buf, let the operation write into a prefilled Out, and compare the leading cells
// with Near. A kUnwritten at the end of the expected values shows that nothing was written behind
// the result.
struct SizeCase {
  std::vector<double> header;
  int code;
  int r;
  int c;
  int kind;
};

// Fractions are cut off, so 2.9 by 3.2 reads as 2 by 3. The last entry asks for 2^32 elements and
// is refused although each count fits an int by itself.
const SizeCase kSizeCases[] = {
    {{0, 5}, 4, 0, 0, 0},   {{2, 0}, 1, 0, 0, 0},   {{2, -3}, 1, 0, 0, 0},
    {{2.9, 3.2}, 0, 2, 3, 1}, {{-2, -3}, 0, 2, 3, -1}, {{NAN, 1}, 4, 0, 0, 0},
    {{1e300, 1}, 4, 0, 0, 0}, {{65536, 65536}, 4, 0, 0, 0},
};

TEST(KvoBuffer, GetSizeTable) {
  for (const auto& c : kSizeCases) {
    kvoservo::Size s;
    EXPECT_EQ(kvoservo::get_size(c.header.data(), &s), c.code) << c.header[0] << "," << c.header[1];
    // On an error the size is not looked at.
    if (c.code != 0) continue;
    EXPECT_EQ(s.r, c.r);
    EXPECT_EQ(s.c, c.c);
    EXPECT_EQ(s.kind, c.kind);
  }
}

// Classes are 0 for 0 by 0, 1 for a scalar, 2 for a row, 3 for a column and 4 for the rest,
// negated for complex data.
struct ShapeCase {
  std::vector<double> header;
  int code;
  int cls;
};

// A header with a single zero count is class 4 and no error, whereas get_size refuses {0, 5} and
// {2, 0}.
const ShapeCase kShapeCases[] = {
    {{0, 0}, 0, 0}, {{1, 1}, 0, 1}, {{1, 4}, 0, 2},  {{4, 1}, 0, 3},  {{2, 3}, 0, 4},
    {{0, 3}, 0, 4}, {{1, 0}, 0, 4}, {{-1, -4}, 0, -2}, {{-3, -3}, 0, -4}, {{2, -3}, 1, 0},
};

TEST(KvoBuffer, GetShapeTable) {
  for (const auto& c : kShapeCases) {
    kvoservo::Shape s;
    EXPECT_EQ(kvoservo::get_shape(c.header.data(), &s), c.code) << c.header[0] << "," << c.header[1];
    if (c.code != 0) continue;
    EXPECT_EQ(s.cls, c.cls) << c.header[0] << "," << c.header[1];
  }
}

TEST(KvoBuffer, TrimPolyShiftsBothPartsOfAComplexColumn) {
  // column of 4 coefficients: 0, 0+1i, 2, 3-1i
  auto p = Buf({-4, -1, 0, 0, 2, 3, 0, 1, 0, -1});
  int n = 0;
  int kind = 0;
  // Only the first coefficient goes: 0+1i stays because its imaginary part is not zero. The real
  // parts move down by one cell and the imaginary parts by two, and the column becomes a row.
  ASSERT_EQ(kvoservo::trim_poly(p.data(), &n, &kind), 0);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(kind, -1);
  EXPECT_TRUE(Near(p, {-1, -3, 0, 2, 3, 1, 0, -1}));
}

TEST(KvoBuffer, ComplexHelpers) {
  double re = 0;
  double im = 0;
  ASSERT_TRUE(kvoservo::complex_div(1, 2, 3, 4, &re, &im));  // (1+2i)/(3+4i) = 0.44 + 0.08i
  EXPECT_NEAR(re, 0.44, 1e-15);
  EXPECT_NEAR(im, 0.08, 1e-15);
  EXPECT_FALSE(kvoservo::complex_div(1, 2, 0, 0, &re, &im));
  // Squaring 3e200 directly would exceed the range of a double.
  EXPECT_DOUBLE_EQ(kvoservo::complex_abs(3e200, 4e200), 5e200);  // no overflow
  EXPECT_EQ(kvoservo::complex_arg(0, 0), 0.0);
  EXPECT_EQ(kvoservo::complex_arg(-2, 0), M_PI);
  // A plain atan2 returns -pi for a negative zero; the helper is expected to give +pi for both
  // zeros.
  EXPECT_EQ(kvoservo::complex_arg(-2, -0.0), M_PI);
  // Two header cells plus one value, or plus two when the imaginary part is not zero.
  EXPECT_EQ(kvoservo::new_scalar(2, 0).size(), 3u);
  EXPECT_EQ(kvoservo::new_scalar(2, 1).size(), 4u);
}

TEST(KvoMatrix, ZerosAndEye) {
  auto b = Out();
  // An empty size is reported as 4, yet its header is written, unlike in eye below.
  EXPECT_EQ(zeros(b.data(), 0, 0), 4);
  EXPECT_TRUE(Near(b, {0, 0, kUnwritten}));
  EXPECT_EQ(zeros(b.data(), -2, -3), 0);
  // A complex 2 by 3 result takes 2 + 2 * 6 = 14 cells.
  std::vector<double> expected(14, 0.0);
  expected[0] = -2;
  expected[1] = -3;
  expected.push_back(kUnwritten);
  EXPECT_TRUE(Near(b, expected));

  b = Out();
  EXPECT_EQ(eye(b.data(), 2, 3), 0);
  EXPECT_TRUE(Near(b, {2, 3, 1, 0, 0, 0, 1, 0, kUnwritten}));
  b = Out();
  EXPECT_EQ(eye(b.data(), 0, 3), 4);
  EXPECT_EQ(b[0], kUnwritten);
}

TEST(KvoMatrix, CopyAndTranspose) {
  auto in = Buf({-2, -3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  auto out = Out();
  ASSERT_EQ(copy(out.data(), in.data()), 0);
  EXPECT_TRUE(Near(out, std::vector<double>(in.begin(), in.begin() + 14)));
  EXPECT_EQ(out[14], kUnwritten);
  out = Out();
  ASSERT_EQ(transpose(out.data(), in.data()), 0);
  // Real and imaginary parts are transposed separately, each within its own block of six.
  EXPECT_TRUE(Near(out, {-3, -2, 1, 4, 2, 5, 3, 6, 7, 10, 8, 11, 9, 12, kUnwritten}));
  auto bad = Buf({2, -3});
  EXPECT_EQ(transpose(out.data(), bad.data()), 1);
}

struct BinaryCase {
  const char* name;
  int (*op)(double*, double*, double*);
  std::vector<double> a;
  std::vector<double> b;
  int code;
  std::vector<double> expected;
};

// A scalar is spread over the other operand. A result whose imaginary parts vanish because the
// complex operand has none comes back real, as in the fifth case, while i times a real row keeps
// its zero real parts.
const BinaryCase kBinaryCases[] = {
    {"add scalar to 2x2", add, {1, 1, 10}, {2, 2, 1, 2, 3, 4}, 0, {2, 2, 11, 12, 13, 14}},
    {"add 2x3 to 3x2", add, {2, 3, 1, 2, 3, 4, 5, 6}, {3, 2, 1, 2, 3, 4, 5, 6}, 4, {}},
    {"sub matrix less scalar", sub, {1, 2, 5, 7}, {1, 1, 1}, 0, {1, 2, 4, 6}},
    {"add real to complex", add, {1, 2, 1, 2}, {-1, -2, 3, 4, 5, 6}, 0, {-1, -2, 4, 6, 5, 6}},
    {"add complex scalar of zero imaginary part", add, {-1, -1, 2, 0}, {1, 2, 1, 1}, 0, {1, 2, 3, 3}},
    {"sub bad header", sub, {1, -2, 1, 1}, {1, 1, 1}, 1, {}},
    {"mult 2x2 by 2x1", mult, {2, 2, 1, 2, 3, 4}, {2, 1, 5, 6}, 0, {2, 1, 17, 39}},
    {"mult two 2x3", mult, {2, 3, 1, 2, 3, 4, 5, 6}, {2, 3, 1, 2, 3, 4, 5, 6}, 4, {}},
    {"mult i by a real row", mult, {-1, -1, 0, 1}, {1, 3, 1, 2, 3}, 0, {-1, -3, 0, 0, 0, 1, 2, 3}},
    {"mult 2x2 by scalar", mult, {2, 2, 1, 2, 3, 4}, {1, 1, 2}, 0, {2, 2, 2, 4, 6, 8}},
    {"mult complex product", mult, {-1, -2, 1, 0, 0, 1}, {-2, -1, 1, 1, 1, 0}, 0,
     // (1 + 0i)(1 + 1i) + (0 + 1i)(1 + 0i) = 1 + 2i
     {-1, -1, 1, 2}},
};

TEST(KvoMatrix, BinaryTable) {
  for (const auto& c : kBinaryCases) {
    auto a = Buf(c.a);
    auto b = Buf(c.b);
    auto out = Out();
    EXPECT_EQ(c.op(out.data(), a.data(), b.data()), c.code) << c.name;
    if (c.code != 0) {
      EXPECT_EQ(out[0], kUnwritten) << c.name;
      continue;
    }
    auto expected = c.expected;
    // The extra cell also catches an imaginary block written behind a result that should be real.
    expected.push_back(kUnwritten);
    EXPECT_TRUE(Near(out, expected)) << c.name;
  }
}

TEST(KvoMatrix, Logspace) {
  auto out = Out();
  // The limits are exponents of ten, and both ends belong to the row: 0 to 2 in three points gives
  // 1, 10, 100. They may also run downwards, but a single point is refused with 7.
  ASSERT_EQ(logspace(out.data(), 0, 2, 3), 0);
  EXPECT_TRUE(Near(out, {1, 3, 1, 10, 100, kUnwritten}));
  ASSERT_EQ(logspace(out.data(), 2, 0, 3), 0);
  EXPECT_TRUE(Near(out, {1, 3, 100, 10, 1}));
  out = Out();
  EXPECT_EQ(logspace(out.data(), 0, 2, 1), 7);
  EXPECT_EQ(out[0], kUnwritten);
}

TEST(KvoMatrix, DivideRows) {
  auto tf = Buf({2, 3, 1, 2, 3, 4, 5, 6});
  auto num = Out();
  auto den = Out();
  ASSERT_EQ(divide_tf(tf.data(), num.data(), den.data()), 0);
  EXPECT_TRUE(Near(num, {1, 3, 1, 2, 3, kUnwritten}));
  EXPECT_TRUE(Near(den, {1, 3, 4, 5, 6, kUnwritten}));
  auto fr = Buf({3, 1, 1, 2, 3});
  auto r0 = Out();
  auto r1 = Out();
  auto r2 = Out();
  ASSERT_EQ(divide_freq(fr.data(), r0.data(), r1.data(), r2.data()), 0);
  EXPECT_TRUE(Near(r2, {1, 1, 3}));
  // divide_freq needs exactly the three rows it hands out, so the 2 by 3 matrix fails.
  EXPECT_EQ(divide_freq(tf.data(), r0.data(), r1.data(), r2.data()), 4);
  auto complex_tf = Buf({-2, -1, 1, 2, 0, 0});
  EXPECT_EQ(divide_tf(complex_tf.data(), num.data(), den.data()), 4);
}

TEST(KvoLinearAlgebra, InverseRealAndComplex) {
  // The determinant is 4 * 6 - 7 * 2 = 10, so the inverse is [6, -7; -2, 4] / 10.
  auto a = Buf({2, 2, 4, 7, 2, 6});
  auto out = Out();
  ASSERT_EQ(inv(out.data(), a.data()), 0);
  EXPECT_TRUE(Near(out, {2, 2, 0.6, -0.7, -0.2, 0.4, kUnwritten}, 1e-14));

  // [[1, i], [0, 2]]^-1 = [[1, -i/2], [0, 1/2]]
  auto c = Buf({-2, -2, 1, 0, 0, 2, 0, 1, 0, 0});
  out = Out();
  ASSERT_EQ(inv(out.data(), c.data()), 0);
  EXPECT_TRUE(Near(out, {-2, -2, 1, 0, 0, 0.5, 0, -0.5, 0, 0, kUnwritten}, 1e-14));
}

TEST(KvoLinearAlgebra, InverseErrorsLeaveOutputAlone) {
  struct Case {
    std::vector<double> in;
    int code;
  };
  // In order: a singular matrix, since 1 * 4 - 2 * 2 = 0, one that is not square, an empty one,
  // and a header of mixed signs.
  const Case cases[] = {
      {{2, 2, 1, 2, 2, 4}, 5}, {{2, 3, 1, 2, 3, 4, 5, 6}, 2}, {{0, 2}, 4}, {{2, -2, 1, 0, 0, 1}, 1}};
  for (const auto& c : cases) {
    auto in = Buf(c.in);
    auto out = Out();
    EXPECT_EQ(inv(out.data(), in.data()), c.code);
    EXPECT_EQ(out[0], kUnwritten);
  }
}

TEST(KvoLinearAlgebra, EigenvaluesOfRotationAndTriangle) {
  auto rot = Buf({2, 2, 1, 2, -2, 1});  // 1 +- 2i
  auto out = Out();
  ASSERT_EQ(eig(out.data(), rot.data()), 0);
  // The result is a complex column: both real parts first, then the imaginary parts, with the
  // positive one of the pair leading.
  EXPECT_TRUE(Near(out, {-2, -1, 1, 1, 2, -2, kUnwritten}, 1e-14));

  auto tri = Buf({2, 2, 3, 1, 0, 5});
  // Real eigenvalues, here the diagonal 3 and 5, still come back in complex form with zero
  // imaginary parts.
  ASSERT_EQ(eig(out.data(), tri.data()), 0);
  EXPECT_TRUE(Near(out, {-2, -1, 3, 5, 0, 0}, 1e-14));

  auto wide = Buf({2, 3, 1, 2, 3, 4, 5, 6});
  EXPECT_EQ(eig(out.data(), wide.data()), 2);
  auto complex2 = Buf({-2, -2, 1, 0, 0, 1, 0, 0, 0, 0});
  EXPECT_EQ(eig(out.data(), complex2.data()), 9);
}

// A v = lambda v for every right eigenvector, and u^H A = lambda u^H for every left one.
TEST(KvoLinearAlgebra, EigenvectorsSatisfyTheirEquations) {
  auto a = Buf({3, 3, 0, 1, 0, 0, 0, 1, -6, -11, -6});  // companion matrix: -1, -2, -3
  auto b = Buf({3, 3, 1, 2, 0, -2, 1, 0, 0, 0, 3});     // 1 +- 2i and 3
  for (auto* in : {&a, &b}) {
    auto values = Out();
    auto left = Out();
    auto right = Out();
    ASSERT_EQ(eiglr(values.data(), left.data(), right.data(), in->data()), 0);
    // The eigenvectors are complex matrices even for the first input, whose eigenvalues are all
    // real.
    ASSERT_EQ(right[0], -3);
    ASSERT_EQ(right[1], -3);
    const auto A = kvoservo::read_mat(in->data());
    const auto L = kvoservo::read_mat(left.data());
    const auto R = kvoservo::read_mat(right.data());
    for (int j = 0; j < 3; ++j) {
      // Cells 2 to 4 hold the real parts and 5 to 7 the imaginary parts; column j of L and R
      // belongs to this value.
      const std::complex<double> lambda(values[2 + j], values[5 + j]);
      for (int i = 0; i < 3; ++i) {
        std::complex<double> av = 0.0;
        std::complex<double> ua = 0.0;
        for (int k = 0; k < 3; ++k) {
          av += A.Re(i, k) * R.At(k, j);
          // The left vector is conjugated, and A is read down column i, because u^H A multiplies
          // from the left.
          ua += std::conj(L.At(k, j)) * A.Re(k, i);
        }
        EXPECT_LT(std::abs(av - lambda * R.At(i, j)), 1e-12);
        EXPECT_LT(std::abs(ua - lambda * std::conj(L.At(i, j))), 1e-12);
      }
    }
  }
}

}  // namespace
