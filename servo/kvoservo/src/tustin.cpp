/*
 * Converts transfer functions between s and z by replacing the variable with a quotient of two
 * linear factors f1/f2. The public conversions differ only in these factors; substitute does the
 * work for both. It checks the rows, builds each product f1^j f2^(n-j) by repeated linear
 * multiplication, sums them weighted by the input coefficients and normalises. The products are
 * held in ascending powers, the caller's rows in descending ones, so the indices are reversed
 * where they meet.
 */
#include "tustin.h"

#include <algorithm>
#include <vector>

#include "buffer.h"
#include "guard.h"

namespace kvoservo {

int poly_mul_linear(double* p, const double* factor, int m) {
  if (m < 2) return 3;
  const double c0 = factor[0];
  const double c1 = factor[1];
  double* q = p + 2;
  q[m] = c1 * q[m - 1];
  // Runs from the top down because q[k - 1] must still hold its old value. For 1 + 2x times 3 + x,
  // q becomes 2 at the top, then 3 * 2 + 1 * 1 = 7, then 3.
  for (int k = m - 1; k >= 1; --k) q[k] = c0 * q[k] + c1 * q[k - 1];
  q[0] = c0 * q[0];
  write_header(p, 1, m + 1, 1);
  return 0;
}

namespace {

// f1^j * f2^(n-j) in ascending powers, built by repeated linear products.
std::vector<double> factor_power(const double* f1, const double* f2, int j, int n) {
  std::vector<double> p(2 + n + 2, 0.0);
  // The first factor is placed directly, so the loop adds n - 1 more. For n = 3 and j = 2 the
  // sequence is f1, f1, f2.
  const double* first = j > 0 ? f1 : f2;
  p[0] = 1.0;
  p[1] = 2.0;
  p[2] = first[0];
  p[3] = first[1];
  int m = 2;
  for (int k = 1; k < n; ++k) {
    poly_mul_linear(p.data(), k < j ? f1 : f2, m);
    ++m;
  }
  return p;
}

int check_rows(double* num, double* den, double T, int* n) {
  Shape sn;
  Shape sd;
  if (get_shape(num, &sn) != 0 || (sn.cls != kScalar && sn.cls != kRow)) return 10;
  if (get_shape(den, &sd) != 0 || (sd.cls != kScalar && sd.cls != kRow)) return 10;
  // A numerator of lower degree has to arrive padded with leading zeros.
  if (sn.c != sd.c) return 4;
  if (!(T > 0.0)) return 11;
  *n = sn.c - 1;
  return 0;
}

// Substitutes x = f1/f2 into both polynomials of n + 1 coefficients and
// clears the fractions by f2^n.
int substitute(double* num_out, double* den_out, double T, double* num, double* den,
               const double* f1, const double* f2) {
  int n = 0;
  if (const int rc = check_rows(num, den, T, &n)) return rc;
  std::vector<double> rn(n + 1, 0.0);
  std::vector<double> rd(n + 1, 0.0);
  // Constants contain no variable to replace, and factor_power starts from one linear factor, so
  // it needs n of at least 1.
  if (n == 0) {
    rn[0] = num[2];
    rd[0] = den[2];
  }
  for (int j = n; j >= 0 && n > 0; --j) {
    const std::vector<double> aux = factor_power(f1, f2, j, n);
    for (int i = 0; i <= n; ++i) {
      // num[2 + n - j] is the coefficient of x^j, and aux[2 + n - i] turns the ascending product
      // into descending order.
      rn[i] += aux[2 + n - i] * num[2 + n - j];
      rd[i] += aux[2 + n - i] * den[2 + n - j];
    }
  }
  // A vanishing leading coefficient would divide by zero.
  if (rd[0] == 0.0) return 13;
  num_out[0] = num[0];
  num_out[1] = num[1];
  den_out[0] = den[0];
  den_out[1] = den[1];
  const double lead = rd[0];
  for (int i = 0; i <= n; ++i) {
    num_out[2 + i] = rn[i] / lead;
    den_out[2 + i] = rd[i] / lead;
  }
  return 0;
}

}  // namespace

// For 1/(s + 1), rows [0, 1] and [1, 1], and T = 2 the sums are 2z + 2 over 4z, normalised to
// [0.5, 0.5] and [1, 0].
int tf_c2d(double* numd, double* dend, double T, double* num, double* den) {
  const double f1[] = {-2.0, 2.0};  // 2 (z - 1)
  const double f2[] = {T, T};       // T (z + 1)
  return guarded([&] { return substitute(numd, dend, T, num, den, f1, f2); });
}

int tf_d2c(double* numc, double* denc, double T, double* num, double* den) {
  const double f1[] = {2.0, T};   // 2 + T s
  const double f2[] = {2.0, -T};  // 2 - T s
  return guarded([&] { return substitute(numc, denc, T, num, den, f1, f2); });
}

}  // namespace kvoservo
