// State-space models: canonical form, Tustin conversions, Bode response.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "buffers.h"
#include "kvoservo/kvoservo.h"
#include "resonance.h"
#include "state_space.h"

using kvotest::Buf;
using kvotest::kUnwritten;
using kvotest::Near;
using kvotest::Out;

namespace {

// Checks the state-space routines of the servo library against hand-worked matrices and against
// the transfer-function routines for the same system. Matrices travel as flat doubles: row count,
// column count, then the values row by row; negative counts mark a complex matrix, with all real
// parts before all imaginary parts. Model gives a routine four output buffers filled with a
// marker, so an expected list ending in kUnwritten also proves that nothing was written just
// behind the result. Buffers are reused between calls, so a check has to come before the next call
// overwrites them.
struct Model {
  std::vector<double> A = Out(), B = Out(), C = Out(), D = Out();
};

TEST(KvoStateSpace, CanonicalForm) {
  Model m;
  // 5/(s + 2): the state matrix is the negated denominator coefficient, C takes the numerator, and
  // D is 0 because the numerator has the lower degree.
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
  // The first row holds the negated coefficients -2 and -5 that follow the leading 1; the row
  // below passes the first state on to the second.
  EXPECT_TRUE(Near(z.A, {2, 2, -2, -5, 1, 0}));
  EXPECT_TRUE(Near(z.C, {1, 2, 1, 3}));

  Model gain;
  auto eight = Buf({1, 1, 8});
  auto four = Buf({1, 1, 4});
  ASSERT_EQ(tf2ss(gain.A.data(), gain.B.data(), gain.C.data(), gain.D.data(), eight.data(), four.data()), 0);
  EXPECT_TRUE(Near(gain.A, {0, 0, kUnwritten}));
  EXPECT_TRUE(Near(gain.D, {1, 1, 2}));

  // An empty numerator and denominator count as success, yet D keeps its marker, so a return of 0
  // does not prove that a model was written.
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
  // With T = 0.1 and A = -1, I - A T/2 is 1.05 and I + A T/2 is 0.95, so Ad is 0.95/1.05. The
  // factor T goes into C, not B: Bd is 1/1.05 and Cd is 0.1/1.05. Dd gains C Bd T/2 = 0.05/1.05
  // although D was 0.
  EXPECT_TRUE(Near(d.A, {1, 1, 0.95 / 1.05}, 1e-15));
  EXPECT_TRUE(Near(d.B, {1, 1, 1 / 1.05}, 1e-15));
  EXPECT_TRUE(Near(d.C, {1, 1, 0.1 / 1.05}, 1e-15));
  EXPECT_TRUE(Near(d.D, {1, 1, 0.05 / 1.05}, 1e-15));
  Model c;
  // d is the input of the way back, so this has to run before the failing conversion below takes d
  // as its output. For A the result is (2/T)(Ad - 1)/(Ad + 1) = 20 * (-0.05) = -1.
  ASSERT_EQ(ss_d2c(c.A.data(), c.B.data(), c.C.data(), c.D.data(), d.A.data(), d.B.data(), d.C.data(), d.D.data(),
                   0.1),
            0);
  EXPECT_TRUE(Near(c.A, {1, 1, -1}, 1e-14));
  EXPECT_TRUE(Near(c.B, {1, 1, 1}, 1e-14));
  EXPECT_TRUE(Near(c.C, {1, 1, 1}, 1e-14));
  EXPECT_TRUE(Near(c.D, {1, 1, 0}, 1e-14));

  // A = 2/T makes I - A T/2 singular: the factorisation fails.
  auto stiff = Buf({1, 1, 20});
  EXPECT_EQ(ss_c2d(d.A.data(), d.B.data(), d.C.data(), d.D.data(), stiff.data(), B.data(), C.data(), D.data(), 0.1),
            13);
  // A = -1 makes A + I singular for the way back.
  EXPECT_EQ(ss_d2c(c.A.data(), c.B.data(), c.C.data(), c.D.data(), A.data(), B.data(), C.data(), D.data(), 0.1),
            13);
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
  // A 1 x 2 B is refused for its shape with 10, while the 3 x 1 B below is a column but does not
  // have the two rows of A, and gives 4.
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
  // The result is a 3 x n matrix: gain in dB, phase, then the frequencies. A gain of 3 is 20
  // log10(3) = 9.5424 dB at both frequencies, with phase 0.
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

TEST(KvoStateSpace, FrequencyResponseAtComplexPoints) {
  auto A = Buf({1, 1, -1});
  auto B = Buf({1, 1, 1});
  auto C = Buf({1, 1, 1});
  auto D = Buf({1, 1, 0.5});
  // 1/(p + 1) + 0.5 at p = i and p = 1.
  auto points = Buf({-1, -2, 0, 1, 1, 0});
  auto out = Out();
  ASSERT_EQ(kvoservo::ss_freqresp(out.data(), A.data(), B.data(), C.data(), D.data(), points.data()), 0);
  // At p = i, 1/(1 + i) is 0.5 - 0.5i and D lifts it to 1 - 0.5i; at p = 1 the sum is 0.5 + 0.5 =
  // 1. The real parts 1, 1 come first, then the imaginary parts -0.5, 0.
  EXPECT_TRUE(Near(out, {-1, -2, 1.0, 1.0, -0.5, 0, kUnwritten}));

  auto empty = Buf({0, 0});
  auto three = Buf({1, 1, 3});
  ASSERT_EQ(kvoservo::ss_freqresp(out.data(), empty.data(), empty.data(), empty.data(), three.data(), points.data()),
            0);
  EXPECT_TRUE(Near(out, {-1, -2, 3, 3, 0, 0, kUnwritten}));

  out = Out();
  auto real_points = Buf({1, 2, 0, 1});
  auto pole = Buf({-1, -2, -1, 0, 0, 0});  // p = -1 is the pole
  EXPECT_EQ(kvoservo::ss_freqresp(out.data(), A.data(), B.data(), C.data(), D.data(), real_points.data()), 10);
  EXPECT_EQ(kvoservo::ss_freqresp(out.data(), A.data(), B.data(), C.data(), D.data(), pole.data()), 5);
  auto wide = Buf({2, 3, 1, 2, 3, 4, 5, 6});
  EXPECT_EQ(kvoservo::ss_freqresp(out.data(), wide.data(), B.data(), C.data(), D.data(), points.data()), 4);
  EXPECT_EQ(out[0], kUnwritten);
}

TEST(KvoStateSpace, DiscreteBode) {
  // 1/(z - 0.5): a gain that only falls, so no resonance pair and no correction.
  auto A = Buf({1, 1, 0.5});
  auto B = Buf({1, 1, 1});
  auto C = Buf({1, 1, 1});
  auto D = Buf({1, 1, 0});
  auto w = Buf({1, 4, 1, 100, 1000, 3000});
  auto out = Out();
  ASSERT_EQ(ss_dbode(out.data(), A.data(), B.data(), C.data(), D.data(), 0.001, w.data()), 0);
  auto num = Buf({1, 1, 1});
  auto den = Buf({1, 2, 1, -0.5});
  auto expected = Out();
  ASSERT_EQ(dbode2(expected.data(), num.data(), den.data(), w.data(), 0.001), 0);
  EXPECT_TRUE(Near(out, {expected.begin(), expected.begin() + 14}, 1e-12));
  EXPECT_EQ(out[14], kUnwritten);

  // NaN is in the list because it fails every ordered comparison: a plain T <= 0 test would let it
  // through.
  for (const double T : {0.0, -0.001, std::nan("")}) {
    out = Out();
    EXPECT_EQ(ss_dbode(out.data(), A.data(), B.data(), C.data(), D.data(), T, w.data()), 11) << T;
    EXPECT_EQ(out[0], kUnwritten);
  }
  auto column_w = Buf({2, 1, 1, 10});
  EXPECT_EQ(ss_dbode(out.data(), A.data(), B.data(), C.data(), D.data(), 0.001, column_w.data()), 10);
}

TEST(KvoStateSpace, DiscreteBodeCorrectsThePhaseAroundAPair) {
  // Zeros at 100 Hz and poles at 150 Hz near the unit circle (T = 1 ms): a dip
  // then a peak. The canonical form of the z-transfer function is its model.
  const double T = 0.001;
  const double r = 0.98;
  const double wa = 2 * M_PI * 100 * T;
  const double wr = 2 * M_PI * 150 * T;
  // z^2 - 2 r cos(w) z + r^2 has the roots r e^(+-i w), so the angle w sets the frequency and r =
  // 0.98 keeps the roots just inside the unit circle. Both polynomials have degree 2, so the model
  // has D = 1.
  auto num = Buf({1, 3, 1, -2 * r * std::cos(wa), r * r});
  auto den = Buf({1, 3, 1, -2 * r * std::cos(wr), r * r});
  Model m;
  ASSERT_EQ(tf2ss(m.A.data(), m.B.data(), m.C.data(), m.D.data(), num.data(), den.data()), 0);
  auto w = Out(2 + 200 + 64);
  ASSERT_EQ(logspace(w.data(), 1, std::log10(M_PI / T), 200), 0);
  auto out = Out(2 + 600 + 64);
  ASSERT_EQ(ss_dbode(out.data(), m.A.data(), m.B.data(), m.C.data(), m.D.data(), T, w.data()), 0);

  // The expected result is rebuilt step by step: dbode2 gives the uncorrected response,
  // divide_freq splits it into three rows, and CorrectResonancePhase works on those rows before
  // they are joined again.
  auto raw = Out(2 + 600 + 64);
  ASSERT_EQ(dbode2(raw.data(), num.data(), den.data(), w.data(), T), 0);
  auto gain = Out(264);
  auto phase = Out(264);
  auto freq = Out(264);
  ASSERT_EQ(divide_freq(raw.data(), gain.data(), phase.data(), freq.data()), 0);
  double res = 0;
  double anti = 0;
  ASSERT_EQ(kvoservo::PickResonance(&res, &anti, raw.data()), 0);
  EXPECT_NEAR(anti / (2 * M_PI), 100, 2);
  EXPECT_NEAR(res / (2 * M_PI), 150, 2);
  ASSERT_EQ(kvoservo::CorrectResonancePhase(gain.data(), phase.data(), freq.data(), 0.25 / T), 0);
  std::vector<double> expected = {3, 200};
  // Each row buffer starts with its own two counts, so its 200 values are elements 2 to 201; they
  // go behind a single 3 x 200 header.
  for (const auto* row : {&gain, &phase, &freq}) expected.insert(expected.end(), row->begin() + 2, row->begin() + 202);
  EXPECT_TRUE(Near(out, expected, 1e-9));
}

TEST(KvoStateSpace, ModalForm) {
  // Eigenvalues 1 +- 2i.
  auto A = Buf({2, 2, 1, -4, 1, 1});
  auto B = Buf({2, 1, 1, 0});
  auto C = Buf({1, 2, 0, 1});
  auto D = Buf({1, 1, 0.25});
  Model m;
  auto tinv = Out();
  ASSERT_EQ(kvoservo::ss_modal(m.A.data(), m.B.data(), m.C.data(), m.D.data(), tinv.data(), A.data(), B.data(),
                               C.data(), D.data()),
            0);
  // The pair 1 +- 2i becomes one real 2 x 2 block, with the real part 1 on the diagonal and the
  // imaginary part as 2 and -2 beside it.
  EXPECT_TRUE(Near(m.A, {2, 2, 1, 2, -2, 1, kUnwritten}, 1e-12));
  EXPECT_TRUE(Near(m.D, {1, 1, 0.25, kUnwritten}));
  // The transfer function stays: C B and C A B are the first Markov parameters.
  auto t = Out();
  // ss_modal returns the inverse of T, with Bm = Tinv B and Cm = C T. Inverting it gives T, and
  // the two products must lead back to the original C and B.
  ASSERT_EQ(inv(t.data(), tinv.data()), 0);
  auto ct = Out();
  ASSERT_EQ(mult(ct.data(), m.C.data(), tinv.data()), 0);  // Cm Tinv = C
  EXPECT_TRUE(Near(ct, {1, 2, 0, 1}, 1e-12));
  auto tb = Out();
  ASSERT_EQ(mult(tb.data(), t.data(), m.B.data()), 0);  // T Bm = B
  EXPECT_TRUE(Near(tb, {2, 1, 1, 0}, 1e-12));

  // Real eigenvalues -1 and -3 land on the diagonal.
  auto R = Buf({2, 2, -1, 1, 0, -3});
  ASSERT_EQ(kvoservo::ss_modal(m.A.data(), m.B.data(), m.C.data(), m.D.data(), tinv.data(), R.data(), B.data(),
                               C.data(), D.data()),
            0);
  EXPECT_EQ(m.A[3], 0.0);
  EXPECT_EQ(m.A[4], 0.0);
  // The order of the eigenvalues on the diagonal is left open: the sum -4 and the product 3 hold
  // for -1 and -3 either way round.
  EXPECT_NEAR(m.A[2] + m.A[5], -4, 1e-12);
  EXPECT_NEAR(m.A[2] * m.A[5], 3, 1e-12);

  auto wide = Buf({2, 3, 1, 2, 3, 4, 5, 6});
  auto empty = Buf({0, 0});
  Model untouched;
  EXPECT_EQ(kvoservo::ss_modal(untouched.A.data(), untouched.B.data(), untouched.C.data(), untouched.D.data(),
                               tinv.data(), wide.data(), B.data(), C.data(), D.data()),
            2);
  // A model without states is refused with 4 here, unlike in the response and series routines,
  // which accept the empty matrices as a pure gain.
  EXPECT_EQ(kvoservo::ss_modal(untouched.A.data(), untouched.B.data(), untouched.C.data(), untouched.D.data(),
                               tinv.data(), empty.data(), empty.data(), empty.data(), D.data()),
            4);
  EXPECT_EQ(untouched.A[0], kUnwritten);
}

TEST(KvoStateSpace, SeriesConnection) {
  // 1/(s + 1) then 2/(s + 3) + 0.5.
  auto A1 = Buf({1, 1, -1});
  auto B1 = Buf({1, 1, 1});
  auto C1 = Buf({1, 1, 1});
  auto D1 = Buf({1, 1, 0});
  auto A2 = Buf({1, 1, -3});
  auto B2 = Buf({1, 1, 1});
  auto C2 = Buf({1, 1, 2});
  auto D2 = Buf({1, 1, 0.5});
  Model s;
  ASSERT_EQ(kvoservo::ss_series(s.A.data(), s.B.data(), s.C.data(), s.D.data(), A1.data(), B1.data(), C1.data(),
                                D1.data(), A2.data(), B2.data(), C2.data(), D2.data()),
            0);
  // The states of the second model come first: A is [A2, B2 C1; 0, A1]. B is [B2 D1; B1] = [0; 1],
  // C is [C2, D2 C1] = [2, 0.5], and D is D2 D1 = 0.5 * 0 = 0.
  EXPECT_TRUE(Near(s.A, {2, 2, -3, 1, 0, -1, kUnwritten}));
  EXPECT_TRUE(Near(s.B, {2, 1, 0, 1, kUnwritten}));
  EXPECT_TRUE(Near(s.C, {1, 2, 2, 0.5, kUnwritten}));
  EXPECT_TRUE(Near(s.D, {1, 1, 0, kUnwritten}));

  // The series response is the product of the two responses.
  auto points = Buf({-1, -3, 0, 0, 1, 0.5, 10, -2});
  auto h = Out();
  auto h1 = Out();
  auto h2 = Out();
  ASSERT_EQ(kvoservo::ss_freqresp(h.data(), s.A.data(), s.B.data(), s.C.data(), s.D.data(), points.data()), 0);
  ASSERT_EQ(kvoservo::ss_freqresp(h1.data(), A1.data(), B1.data(), C1.data(), D1.data(), points.data()), 0);
  ASSERT_EQ(kvoservo::ss_freqresp(h2.data(), A2.data(), B2.data(), C2.data(), D2.data(), points.data()), 0);
  for (int k = 0; k < 3; ++k) {
    const std::complex<double> product = std::complex<double>(h1[2 + k], h1[5 + k]) * std::complex<double>(h2[2 + k], h2[5 + k]);
    EXPECT_NEAR(h[2 + k], product.real(), 1e-12) << k;
    EXPECT_NEAR(h[5 + k], product.imag(), 1e-12) << k;
  }

  // A pure gain first: the second model scaled at its input.
  auto empty = Buf({0, 0});
  auto four = Buf({1, 1, 4});
  ASSERT_EQ(kvoservo::ss_series(s.A.data(), s.B.data(), s.C.data(), s.D.data(), empty.data(), empty.data(),
                                empty.data(), four.data(), A2.data(), B2.data(), C2.data(), D2.data()),
            0);
  // With D1 = 4 and no states in front, B becomes B2 * 4 = 4 and D becomes 0.5 * 4 = 2, while A
  // and C stay those of the second model.
  EXPECT_TRUE(Near(s.A, {1, 1, -3}));
  EXPECT_TRUE(Near(s.B, {1, 1, 4}));
  EXPECT_TRUE(Near(s.C, {1, 1, 2}));
  EXPECT_TRUE(Near(s.D, {1, 1, 2}));
  ASSERT_EQ(kvoservo::ss_series(s.A.data(), s.B.data(), s.C.data(), s.D.data(), empty.data(), empty.data(),
                                empty.data(), four.data(), empty.data(), empty.data(), empty.data(), four.data()),
            0);
  EXPECT_TRUE(Near(s.A, {0, 0}));
  EXPECT_TRUE(Near(s.D, {1, 1, 16}));

  auto row_b = Buf({1, 2, 1, 1});
  Model untouched;
  EXPECT_EQ(kvoservo::ss_series(untouched.A.data(), untouched.B.data(), untouched.C.data(), untouched.D.data(),
                                A1.data(), B1.data(), C1.data(), D1.data(), A2.data(), row_b.data(), C2.data(),
                                D2.data()),
            10);
  EXPECT_EQ(untouched.A[0], kUnwritten);
}

}  // namespace
