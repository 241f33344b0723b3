// State-space models: canonical form, Tustin conversions, Bode response.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "buffers.h"
#include "kvoservo/kvoservo.h"

using kvotest::Buf;
using kvotest::kUnwritten;
using kvotest::Near;
using kvotest::Out;

namespace {

struct Model {
  std::vector<double> A = Out(), B = Out(), C = Out(), D = Out();
};

TEST(KvoStateSpace, CanonicalForm) {
  Model m;
  auto num = Buf({1, 1, 5});
  auto den = Buf({1, 2, 1, 2});
  ASSERT_EQ(tf2ss(m.A.data(), m.B.data(), m.C.data(), m.D.data(), num.data(), den.data()), 0);
  EXPECT_TRUE(Near(m.A, {1, 1, -2, kUnwritten}));
  EXPECT_TRUE(Near(m.B, {1, 1, 1, kUnwritten}));
  EXPECT_TRUE(Near(m.C, {1, 1, 5, kUnwritten}));
  EXPECT_TRUE(Near(m.D, {1, 1, 0, kUnwritten}));

  auto improper = Buf({1, 3, 1, 0, 5});
  EXPECT_EQ(tf2ss(m.A.data(), m.B.data(), m.C.data(), m.D.data(), improper.data(), den.data()), 13);

  // Leading zeros of the denominator are skipped: (s + 3)/(s^2 + 2 s + 5).
  Model z;
  auto num2 = Buf({1, 2, 1, 3});
  auto den2 = Buf({1, 5, 0, 0, 1, 2, 5});
  ASSERT_EQ(tf2ss(z.A.data(), z.B.data(), z.C.data(), z.D.data(), num2.data(), den2.data()), 0);
  EXPECT_TRUE(Near(z.A, {2, 2, -2, -5, 1, 0}));
  EXPECT_TRUE(Near(z.C, {1, 2, 1, 3}));

  Model gain;
  auto eight = Buf({1, 1, 8});
  auto four = Buf({1, 1, 4});
  ASSERT_EQ(tf2ss(gain.A.data(), gain.B.data(), gain.C.data(), gain.D.data(), eight.data(), four.data()), 0);
  EXPECT_TRUE(Near(gain.A, {0, 0, kUnwritten}));
  EXPECT_TRUE(Near(gain.D, {1, 1, 2}));

  Model untouched;
  auto empty = Buf({0, 0});
  EXPECT_EQ(tf2ss(untouched.A.data(), untouched.B.data(), untouched.C.data(), untouched.D.data(), empty.data(),
                  empty.data()),
            0);
  EXPECT_EQ(untouched.D[0], kUnwritten);
  auto column = Buf({2, 1, 1, 1});
  EXPECT_EQ(tf2ss(m.A.data(), m.B.data(), m.C.data(), m.D.data(), column.data(), den.data()), 10);
  auto zeros_only = Buf({1, 2, 0, 0});
  EXPECT_EQ(tf2ss(m.A.data(), m.B.data(), m.C.data(), m.D.data(), num.data(), zeros_only.data()), 13);
}

TEST(KvoStateSpace, TustinRoundTrip) {
  auto A = Buf({1, 1, -1});
  auto B = Buf({1, 1, 1});
  auto C = Buf({1, 1, 1});
  auto D = Buf({1, 1, 0});
  Model d;
  ASSERT_EQ(ss_c2d(d.A.data(), d.B.data(), d.C.data(), d.D.data(), A.data(), B.data(), C.data(), D.data(), 0.1), 0);
  EXPECT_TRUE(Near(d.A, {1, 1, 0.95 / 1.05}, 1e-15));
  EXPECT_TRUE(Near(d.B, {1, 1, 1 / 1.05}, 1e-15));
  EXPECT_TRUE(Near(d.C, {1, 1, 0.1 / 1.05}, 1e-15));
  EXPECT_TRUE(Near(d.D, {1, 1, 0.05 / 1.05}, 1e-15));
  Model c;
  ASSERT_EQ(ss_d2c(c.A.data(), c.B.data(), c.C.data(), c.D.data(), d.A.data(), d.B.data(), d.C.data(), d.D.data(),
                   0.1),
            0);
  EXPECT_TRUE(Near(c.A, {1, 1, -1}, 1e-14));
  EXPECT_TRUE(Near(c.B, {1, 1, 1}, 1e-14));
  EXPECT_TRUE(Near(c.C, {1, 1, 1}, 1e-14));
  EXPECT_TRUE(Near(c.D, {1, 1, 0}, 1e-14));

  // A = 2/T makes I - A T/2 singular.
  auto stiff = Buf({1, 1, 20});
  EXPECT_EQ(ss_c2d(d.A.data(), d.B.data(), d.C.data(), d.D.data(), stiff.data(), B.data(), C.data(), D.data(), 0.1),
            5);
}

TEST(KvoStateSpace, ModelChecks) {
  auto wide = Buf({2, 3, 1, 2, 3, 4, 5, 6});
  auto B = Buf({2, 1, 1, 1});
  auto C = Buf({1, 2, 1, 1});
  auto D = Buf({1, 1, 0});
  auto w = Buf({1, 2, 1, 10});
  Model o;
  auto out = Out();
  EXPECT_EQ(ss_c2d(o.A.data(), o.B.data(), o.C.data(), o.D.data(), wide.data(), B.data(), C.data(), D.data(), 0.1),
            2);
  EXPECT_EQ(ss_bode(out.data(), wide.data(), B.data(), C.data(), D.data(), w.data()), 4);
  auto A2 = Buf({2, 2, 0, 1, -4, -1});
  auto row_b = Buf({1, 2, 1, 1});
  EXPECT_EQ(ss_bode(out.data(), A2.data(), row_b.data(), C.data(), D.data(), w.data()), 10);
  auto B3 = Buf({3, 1, 1, 1, 1});
  EXPECT_EQ(ss_bode(out.data(), A2.data(), B3.data(), C.data(), D.data(), w.data()), 4);
  auto column_w = Buf({2, 1, 1, 10});
  EXPECT_EQ(ss_bode(out.data(), A2.data(), B.data(), C.data(), D.data(), column_w.data()), 10);
  EXPECT_EQ(out[0], kUnwritten);
}

TEST(KvoStateSpace, BodeOfAGainAndOfASecondOrderModel) {
  auto empty = Buf({0, 0});
  auto three = Buf({1, 1, 3});
  auto w = Buf({1, 2, 1, 100});
  auto out = Out();
  ASSERT_EQ(ss_bode(out.data(), empty.data(), empty.data(), empty.data(), three.data(), w.data()), 0);
  EXPECT_TRUE(Near(out, {3, 2, 9.542425094393248, 9.542425094393248, 0, 0, 1, 100, kUnwritten}, 1e-12));

  // 1/(s^2 + s + 4) in canonical form against bode2 of the same transfer function.
  auto A = Buf({2, 2, -1, -4, 1, 0});
  auto B = Buf({2, 1, 1, 0});
  auto C = Buf({1, 2, 0, 1});
  auto D = Buf({1, 1, 0});
  auto grid = Buf({1, 4, 0.5, 2, 3, 40});
  ASSERT_EQ(ss_bode(out.data(), A.data(), B.data(), C.data(), D.data(), grid.data()), 0);
  auto num = Buf({1, 1, 1});
  auto den = Buf({1, 3, 1, 1, 4});
  auto expected = Out();
  ASSERT_EQ(bode2(expected.data(), num.data(), den.data(), grid.data()), 0);
  EXPECT_TRUE(Near(out, {expected.begin(), expected.begin() + 14}, 1e-12));
}

}  // namespace
