// FitResidualModel: what the mechanical model leaves of the drive's time
// record, identified by ARX above the pairs' range and corrected to the
// measured low-frequency gain.

#include <cmath>

#include "kvoservo/kvoservo.h"
#include "mech_model.h"
#include "polynomial.h"
#include "state_space.h"
#include "tustin.h"

namespace kvoservo {

namespace {

constexpr int kSamples = 1024;
constexpr int kMaxOrder = 150;
constexpr double kLowEnd = 0.6283185307179586;
constexpr double kHighEnd = 28274.33388230814;

bool is_record(const double* x) { return x[0] == 1.0 && x[1] == kSamples; }

int check_rows(double* gain, double* phase, double* freq) {
  Shape sg, sp, sf;
  if (get_shape(gain, &sg) || sg.cls != kRow) return 10;
  if (get_shape(phase, &sp) || sp.cls != kRow) return 10;
  if (get_shape(freq, &sf) || sf.cls != kRow) return 10;
  return sp.c == sg.c && sf.c == sg.c ? 0 : 4;
}

// v(k) = C x(k) + D u(k), x(k) = A x(k-1) + B u(k-1), from a zero state.
Buffer simulate(const Model& m, const double* u) {
  Buffer v(2 + kSamples);
  write_header(v.data(), 1, kSamples, 1);
  const int n = m.A.r;
  std::vector<double> x(n, 0.0);
  std::vector<double> next(n);
  for (int k = 0; k < kSamples; ++k) {
    if (k > 0) {
      for (int i = 0; i < n; ++i) {
        // The new state uses the previous input and the whole old state, so it is built in next
        // and swapped in afterwards. With A = 0.5, B = C = 1, D = 0 and a unit step, v runs 0, 1,
        // 1.5, 1.75.
        double s = m.B.Re(i, 0) * u[2 + k - 1];
        for (int j = 0; j < n; ++j) s += m.A.Re(i, j) * x[j];
        next[i] = s;
      }
      x.swap(next);
    }
    double out = m.D.Re(0, 0) * u[2 + k];
    for (int j = 0; j < n; ++j) out += m.C.Re(0, j) * x[j];
    v[2 + k] = out;
  }
  return v;
}

// x through s / (s + wc), discretised with period T.
int high_pass(double* x, double wc, double T, Buffer* out) {
  // After the 1 x 2 header come the coefficients 1, 0 for s and 1, wc for s + wc.
  Buffer num = {1, 2, 1, 0};
  Buffer den = {1, 2, 1, wc};
  Buffer numd(4), dend(4);
  if (const int rc = tf_c2d(numd.data(), dend.data(), T, num.data(), den.data())) return rc;
  out->assign(2 + kSamples, 0.0);
  return dfilter(out->data(), numd.data(), dend.data(), x);
}

// The linear gain of H at 0.1 Hz and the modulus of H's smallest pole.
int low_end(Buffer& num, Buffer& den, double* G, double* p) {
  const int width = static_cast<int>(den[1]);
  Buffer out(2 + 3 * 2);
  Buffer n = num;
  Buffer d = den;
  // Two points are enough, since only the first, at 0.1 Hz, is used.
  if (const int rc = bode(out.data(), n.data(), d.data(), std::log10(kLowEnd), std::log10(kHighEnd), 2)) return rc;
  *G = std::pow(10.0, out[2] / 20.0);
  Buffer r(2 + 2 * static_cast<std::size_t>(width));
  Buffer sorted(2 + 2 * static_cast<std::size_t>(width));
  // The callees take writable pointers, so roots gets a fresh copy and den itself stays unchanged.
  d = den;
  if (const int rc = roots(r.data(), d.data())) return rc;
  sort_by_modulus(r.data(), sorted.data());
  // The row count is stored negative for a complex column, and the imaginary parts start count
  // entries after the real ones.
  const int count = static_cast<int>(std::fabs(sorted[0]));
  *p = complex_abs(sorted[2], sorted[2 + count]);
  return 0;
}

}  // namespace

int FitResidualModel(Buffer* A2, Buffer* B2, Buffer* C2, Buffer* D2, double* A1, double* B1, double* C1, double* D1,
                     double* u, double* y, double T, int order, double* gain, double* phase, double* freq,
                     double limit) {
  int states = 0;
  if (const int rc = check_ss(A1, B1, C1, D1, 2, &states)) return rc;
  if (!is_record(u) || !is_record(y)) return 10;
  if (!(T > 0.0) || order <= 0) return 11;
  if (order > kMaxOrder) return 200;
  if (const int rc = check_rows(gain, phase, freq)) return rc;

  const Buffer v = simulate(read_model(A1, B1, C1, D1), u);
  const double wc = 2.0 * M_PI * limit;
  Buffer yf, vf;
  Buffer vc = v;
  // Both records pass through the same filter, which takes out low-frequency content without
  // changing the transfer from v to y that arx identifies.
  if (const int rc = high_pass(y, wc, T, &yf)) return rc;
  if (const int rc = high_pass(vc.data(), wc, T, &vf)) return rc;

  const std::size_t width = static_cast<std::size_t>(order) + 1;
  Buffer tf(2 + 2 * width), num(2 + width), den(2 + width), numc(2 + width), denc(2 + width);
  if (const int rc = arx(tf.data(), yf.data(), vf.data(), order, order)) return rc;
  if (const int rc = divide_tf(tf.data(), num.data(), den.data())) return rc;
  // The continuous form serves only to read the low-frequency gain and the smallest pole; the
  // returned model is built from the discrete num and den.
  if (const int rc = tf_d2c(numc.data(), denc.data(), T, num.data(), den.data())) return rc;
  double G = 0.0;
  double p = 0.0;
  if (const int rc = low_end(numc, denc, &G, &p)) return rc;

  // Either way b / a equals G and the larger corner is p. G = 2 with p = 10 gives a = 5 and b =
  // 10; G = 0.5 gives a = 10 and b = 5.
  const double a = G >= 1.0 ? p / G : p;
  const double b = G >= 1.0 ? p : p * G;
  const std::complex<double> s(0.0, kHighEnd);
  const double high = std::abs(((b / a) * s + b) / (s + b));
  // Before scaling, the correction has gain 1 at low frequency and tends to b / a = G at high
  // frequency. Dividing by high makes it 1 at the top end and, with both corners far below that,
  // about 1 / G at the bottom, which cancels the residual's low-frequency gain: for G = 2 it
  // halves the low end.
  Buffer lnum = {1, 2, b / a / high, b / high};
  Buffer lden = {1, 2, 1, b};
  Buffer lnumd(4), ldend(4);
  if (const int rc = tf_c2d(lnumd.data(), ldend.data(), T, lnum.data(), lden.data())) return rc;
  Buffer rnum(2 + width + 1 + 2), rden(2 + width + 1 + 2);
  if (const int rc = conv(rnum.data(), lnumd.data(), num.data())) return rc;
  if (const int rc = conv(rden.data(), ldend.data(), den.data())) return rc;
  // Multiplying order + 1 coefficients by two gives order + 2, so the product has order + 1
  // states: 26 for an order of 25.
  const std::size_t n = width;  // states of the product
  A2->assign(2 + n * n + 2, 0.0);
  B2->assign(2 + n + 2, 0.0);
  C2->assign(2 + n + 2, 0.0);
  D2->assign(4, 0.0);
  return tf2ss(A2->data(), B2->data(), C2->data(), D2->data(), rnum.data(), rden.data());
}

}  // namespace kvoservo
