// Polynomials: roots, products, values and rational values.

#include "polynomial.h"

#include <cmath>
#include <complex>
#include <vector>

#include "buffer.h"
#include "guard.h"
#include "kvoservo/kvoservo.h"
#include "linalg.h"

using namespace kvoservo;

namespace {

using Complex = std::complex<double>;

struct Values {
  std::vector<Complex> v;
  bool complex = false;
};

// Sum p_k * x^(n-1-k) from the powers of x built toward the front, as a 1 x 1 product.
Complex evaluate(const double* p, int n, bool p_complex, Complex x) {
  // powers[k] holds x^(n-1-k), the power that belongs to coefficient k, since coefficients run
  // from the highest power down.
  std::vector<Complex> powers(n);
  Complex power = 1.0;
  const bool real_x = x.imag() == 0.0;
  for (int k = n - 1; k >= 0; --k) {
    powers[k] = power;
    // For a real x only the real factor is applied, so a finite power keeps an imaginary part of
    // zero and real input gives real values.
    power = real_x ? Complex(power.real() * x.real(), power.imag() * x.real()) : power * x;
  }
  double re = 0.0;
  double im = 0.0;
  for (int k = 0; k < n; ++k) {
    const double pr = p[2 + k];
    // A complex row stores all n real parts first and then the n imaginary parts.
    const double pi = p_complex ? p[2 + n + k] : 0.0;
    re += pr * powers[k].real() - pi * powers[k].imag();
    im += pi * powers[k].real() + pr * powers[k].imag();
  }
  return {re, im};
}

int values_at(double* p, double* x, Values* out) {
  int n = 0;
  int pk = 1;
  if (const int rc = trim_poly(p, &n, &pk)) return rc;
  int m = 0;
  int xk = 1;
  if (const int rc = get_vector(x, &m, &xk)) return rc;
  // One complex operand makes the whole result complex, even where single values happen to be
  // real.
  out->complex = pk < 0 || xk < 0;
  out->v.resize(m);
  for (int i = 0; i < m; ++i) {
    const Complex xi(x[2 + i], xk < 0 ? x[2 + m + i] : 0.0);
    out->v[i] = evaluate(p, n, pk < 0, xi);
  }
  return 0;
}

void write_values(const Values& values, double* out) {
  const int m = static_cast<int>(values.v.size());
  write_header(out, 1, m, values.complex ? -1 : 1);
  for (int i = 0; i < m; ++i) {
    out[2 + i] = values.v[i].real();
    if (values.complex) out[2 + m + i] = values.v[i].imag();
  }
}

// Returns 9 for a complex buffer and 4 for more than one row, so callers may read s->c values from
// b[2] onward.
int real_single_row(double* b, Size* s) {
  if (const int rc = get_size(b, s)) return rc;
  if (s->complex()) return 9;
  if (s->r != 1) return 4;
  return 0;
}

}  // namespace

namespace kvoservo {

int sort_by_modulus(const double* in, double* out) {
  const int n = static_cast<int>(std::fabs(std::trunc(in[0])));
  std::copy(in, in + 2 + 2 * static_cast<std::size_t>(n), out);
  double* re = out + 2;
  double* im = out + 2 + n;
  std::vector<double> key(n);
  for (int i = 0; i < n; ++i) {
    // The key is the modulus, signed by the imaginary part, so one number serves both the order
    // and the tie-break.
    key[i] = complex_abs(re[i], im[i]) * (im[i] < 0.0 ? -1.0 : 1.0);
  }
  for (int i = 0; i + 1 < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      const double kj = std::fabs(key[j]);
      const double ki = std::fabs(key[i]);
      // For 3+4i and 3-4i the keys are 5 and -5: the moduli tie, and the negative key moves to the
      // front.
      if (kj < ki || (kj == ki && key[j] < 0.0)) {
        std::swap(re[i], re[j]);
        std::swap(im[i], im[j]);
        std::swap(key[i], key[j]);
      }
    }
  }
  return 0;
}

}  // namespace kvoservo

extern "C" {

int roots(double* out, double* p) {
  int n = 0;
  int kind = 1;
  if (const int rc = trim_poly(p, &n, &kind)) return rc;
  if (n < 2) return 6;
  if (kind < 0) return 9;
  if (n == 2) {
    // The single root of a linear polynomial is written directly, in the same complex column form
    // with a zero imaginary part.
    const Buffer root = {-1.0, -1.0, -p[3] / p[2], 0.0};
    std::copy(root.begin(), root.end(), out);
    return 0;
  }
  return guarded([&] {
    const int d = n - 1;
    Mat companion(d, d, false);
    // The eigenvalues of the companion matrix are the roots. For s^2 + 3s + 2 the first row is -3,
    // -2 with a 1 below the diagonal, which gives -1 and -2.
    for (int k = 0; k < d; ++k) companion.Re(0, k) = -p[3 + k] / p[2];
    for (int i = 1; i < d; ++i) companion.Re(i, i - 1) = 1.0;
    Eigen e;
    if (const int rc = eigen(companion, false, &e)) return rc;
    kvoservo::write_values(e, out);
    return 0;
  });
}

int poly(double* out, double* r) {
  const double rows = std::trunc(r[0]);
  // An empty root list gives the constant polynomial 1, written as a 1 x 1 matrix before the size
  // check can see the empty buffer.
  if (rows == 0.0) {
    out[0] = 1.0;
    out[1] = 1.0;
    out[2] = 1.0;
    return 0;
  }
  Size s;
  if (const int rc = get_size(r, &s)) return rc;
  return guarded([&] {
    const int m = s.r;
    const std::size_t stride = s.count();
    std::vector<Complex> c(m + 1, 0.0);
    c[0] = 1.0;
    for (int k = 0; k < m; ++k) {
      const Complex root(r[2 + k], s.complex() ? r[2 + stride + k] : 0.0);
      // j runs downward so that c[j - 1] is still the coefficient from before this root.
      for (int j = k + 1; j >= 1; --j) c[j] -= root * c[j - 1];
    }
    write_header(out, 1, m + 1, 1);
    // Only real parts are kept, which loses nothing when complex roots come in conjugate pairs:
    // -1+2i and -1-2i give 1, 2, 5.
    for (int j = 0; j <= m; ++j) out[2 + j] = c[j].real();
    return 0;
  });
}

int conv(double* out, double* a, double* b) {
  Size sa;
  Size sb;
  if (const int rc = real_single_row(a, &sa)) return rc;
  if (const int rc = real_single_row(b, &sb)) return rc;
  const int na = sa.c;
  const int nb = sb.c;
  return guarded([&] {
    // The product is collected in a local vector and written at the end, so out may be the same
    // buffer as a or b if it has room.
    std::vector<double> c(na + nb - 1, 0.0);
    for (int i = 0; i < na; ++i) {
      for (int j = 0; j < nb; ++j) c[i + j] += a[2 + i] * b[2 + j];
    }
    write_header(out, 1, na + nb - 1, 1);
    std::copy(c.begin(), c.end(), out + 2);
    return 0;
  });
}

int polyval(double* out, double* p, double* x) {
  return guarded([&] {
    Values values;
    if (const int rc = values_at(p, x, &values)) return rc;
    write_values(values, out);
    return 0;
  });
}

int rationalval(double* out, double* num, double* den, double* x) {
  int m = 0;
  int xk = 1;
  if (const int rc = get_vector(x, &m, &xk)) return rc;
  return guarded([&] {
    Values n;
    Values d;
    if (const int rc = values_at(num, x, &n)) return rc;
    if (const int rc = values_at(den, x, &d)) return rc;
    if (n.v.size() != d.v.size()) return 7;
    Values q;
    q.complex = n.complex || d.complex;
    q.v.resize(m);
    for (int i = 0; i < m; ++i) {
      const Complex nv = n.v[i];
      const Complex dv = d.v[i];
      // A real denominator divides both parts directly, and a zero one yields 0 instead of an
      // infinity or an error.
      if (dv.imag() == 0.0) {
        q.v[i] = dv.real() == 0.0 ? Complex(0.0, 0.0) : Complex(nv.real() / dv.real(), nv.imag() / dv.real());
        continue;
      }
      double re = 0.0;
      double im = 0.0;
      // A quotient that complex_div reports as failed ends the call with 12, before anything is
      // written to out.
      if (!complex_div(nv.real(), nv.imag(), dv.real(), dv.imag(), &re, &im)) return 12;
      q.v[i] = {re, im};
    }
    write_values(q, out);
    return 0;
  });
}

}  // extern "C"
