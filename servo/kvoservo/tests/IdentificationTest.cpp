// ARX identification.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "buffers.h"
#include "kvoservo/kvoservo.h"

using kvotest::Buf;
using kvotest::kUnwritten;
using kvotest::Near;
using kvotest::Out;

// Rows without the padding of kvotest::Row.
static std::vector<double> Row(const std::vector<double>& values) { return kvotest::Row(values, 0); }

namespace {

// Two sinusoids plus a pulse on each seventh sample. The fit needs an input that varies: with
// constant signals the columns of the regression can coincide, as they do in the last case of
// Errors.
std::vector<double> VaryingInput(int n) {
  std::vector<double> u(n);
  for (int k = 0; k < n; ++k) u[k] = std::sin(0.3 * k) + std::cos(1.7 * k) + (k % 7 == 0 ? 1.0 : 0.0);
  return u;
}

// y(k) = 0.5 y(k-1) + u(k-1): numerator [0, 1], denominator [1, -0.5].
TEST(KvoArx, RecoversAFirstOrderModel) {
  const auto u = VaryingInput(100);
  std::vector<double> y(100, 0.0);
  for (int k = 1; k < 100; ++k) y[k] = 0.5 * y[k - 1] + u[k - 1];
  auto yb = Row(y);
  auto ub = Row(u);
  auto out = Out();
  // na counts the y terms after the leading 1 and nb the u terms from u(k) on, so the pure delay
  // u(k-1) needs nb = 2 and comes back as [0, 1].
  ASSERT_EQ(arx(out.data(), yb.data(), ub.data(), 1, 2), 0);
  EXPECT_TRUE(Near(out, {2, 2, 0, 1, 1, -0.5, kUnwritten}, 1e-10));
}

// The result holds max(na + 1, nb) coefficients per row and nothing behind them.
TEST(KvoArx, ResultWidthFollowsTheLongerRow) {
  const auto u = VaryingInput(200);
  std::vector<double> y(200, 0.0);
  // Starts at 3 because of u(k-3); y(0) to y(2) stay 0 and do not obey the recursion.
  for (int k = 3; k < 200; ++k) y[k] = 0.3 * y[k - 1] - 0.1 * y[k - 2] + 0.5 * u[k] + u[k - 1] - 0.2 * u[k - 3];
  auto yb = Row(y);
  auto ub = Row(u);
  struct Case {
    int na;
    int nb;
    int width;
  };
  // By max(na + 1, nb), orders (2, 4) give max(3, 4) = 4 and (0, 3) give max(1, 3) = 3.
  const Case cases[] = {{2, 2, 3}, {2, 4, 4}, {3, 1, 4}, {0, 3, 3}};
  for (const auto& c : cases) {
    auto out = Out();
    ASSERT_EQ(arx(out.data(), yb.data(), ub.data(), c.na, c.nb), 0) << c.na << "," << c.nb;
    EXPECT_EQ(out[0], 2);
    EXPECT_EQ(out[1], c.width);
    // The header and two rows fill 2 + 2 * width cells, so width 3 puts this first untouched cell
    // at index 8.
    EXPECT_EQ(out[2 + 2 * c.width], kUnwritten) << c.na << "," << c.nb;
    EXPECT_EQ(out[2 + c.width], 1.0);
    // The shorter row is filled up with zeros at its end: (3, 1) has three of them in the
    // numerator, (0, 3) two in the denominator.
    for (int i = c.nb; i < c.width; ++i) EXPECT_EQ(out[2 + i], 0.0);
    for (int i = c.na + 1; i < c.width; ++i) EXPECT_EQ(out[2 + c.width + i], 0.0);
  }
  auto out = Out();
  ASSERT_EQ(arx(out.data(), yb.data(), ub.data(), 2, 4), 0);
  // The y terms change sign on their way into the denominator: 0.3 and -0.1 become -0.3 and 0.1.
  EXPECT_TRUE(Near(out, {2, 4, 0.5, 1, 0, -0.2, 1, -0.3, 0.1, 0}, 1e-9));
}

TEST(KvoArx, Errors) {
  auto y100 = Row(std::vector<double>(100, 1.0));
  auto u99 = Row(std::vector<double>(99, 1.0));
  auto y3 = Row({1, 2, 3});
  auto u3 = Row({1, 0, 1});
  auto matrix = Buf({2, 3, 1, 2, 3, 4, 5, 6});
  auto complex_y = Buf({-1, -3, 1, 2, 3, 0, 0, 0});
  struct Case {
    double* y;
    double* u;
    int na;
    int nb;
    int code;
  };
  // With na = 3, three samples hold no output that has three predecessors, hence 5. The last case
  // gives 5 as well: y(k-1) and u(k) are both 1 throughout, so the two columns are equal.
  const Case cases[] = {
      {y100.data(), y100.data(), 151, 1, 200}, {y100.data(), y100.data(), 1, 151, 200},
      {y100.data(), u99.data(), 2, 2, 8},      {y3.data(), u3.data(), 4, 1, 8},
      {y3.data(), u3.data(), 3, 1, 5},         {matrix.data(), y3.data(), 1, 1, 4},
      {complex_y.data(), y3.data(), 1, 1, 4},  {y3.data(), u3.data(), -1, 1, 4},
      {y3.data(), u3.data(), 0, 0, 4},         {y100.data(), y100.data(), 1, 1, 5},
  };
  for (const auto& c : cases) {
    auto out = Out();
    EXPECT_EQ(arx(out.data(), c.y, c.u, c.na, c.nb), c.code) << c.na << "," << c.nb;
    EXPECT_EQ(out[0], kUnwritten);
  }
}

}  // namespace
