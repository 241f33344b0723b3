// ARX identification by least squares on the normal equations (DGESV).

#include <algorithm>
#include <cmath>
#include <vector>

#include "guard.h"
#include "kvoservo/kvoservo.h"
#include "lapack.h"

namespace {

// Bounds na and nb separately, so the normal matrix is at most 300 by 300.
constexpr int kMaxOrder = 150;

// A signal of N samples: a row, or a column; both counts positive.
int signal_length(const double* b, int* n) {
  const double r = std::trunc(b[0]);
  const double c = std::trunc(b[1]);
  if (!(r > 0.0) || !(c > 0.0)) return 4;
  // A header with more than one row must have exactly one column; a single row may have any number
  // of columns.
  if (r > 1.0 && c != 1.0) return 4;
  const double count = r > 1.0 ? r : c;
  // Checked before the cast, because converting a double beyond int's range is undefined. NaN
  // never gets this far: it fails the "> 0.0" tests above.
  if (count > static_cast<double>(1 << 28)) return 4;
  *n = static_cast<int>(count);
  return 0;
}

// Regression vector of sample k: [-y(k-1) .. -y(k-na), u(k) .. u(k-nb+1)].
void regressor(const double* y, const double* u, int k, int na, int nb, double* phi) {
  // The outputs enter negated, so the solution holds a_1 .. a_na with the signs they have in the
  // denominator 1 + a_1 z^-1 + ..., and no sign change is needed on output.
  for (int i = 0; i < na; ++i) phi[i] = -y[k - 1 - i];
  for (int i = 0; i < nb; ++i) phi[na + i] = u[k - i];
}

int identify(double* out, double* y, double* u, int na, int nb) {
  int ny = 0;
  int nu = 0;
  if (const int rc = signal_length(y, &ny)) return rc;
  if (const int rc = signal_length(u, &nu)) return rc;
  if (ny != nu) return 8;
  if (na > kMaxOrder || nb > kMaxOrder) return 200;
  if (na < 0 || nb < 0 || na + nb == 0) return 4;
  // First sample whose whole history lies inside the record: y(k-na) and u(k-nb+1) both need an
  // index of at least 0. With na = 2 and nb = 4, g is 3.
  const int g = std::max(na, nb - 1);
  if (ny < g) return 8;

  const int p = na + nb;
  const double* ys = y + 2;
  const double* us = u + 2;
  std::vector<double> r(static_cast<std::size_t>(p) * p, 0.0);  // symmetric, so either major order
  std::vector<double> rhs(p, 0.0);
  std::vector<double> phi(p);
  for (int k = g; k < ny; ++k) {
    regressor(ys, us, k, na, nb, phi.data());
    for (int i = 0; i < p; ++i) {
      const double pi = phi[i];
      double* row = r.data() + static_cast<std::size_t>(i) * p;
      // Fills the upper triangle only, since phi times its transpose is symmetric; the loop below
      // mirrors it because DGESV reads the full matrix.
      for (int j = i; j < p; ++j) row[j] += pi * phi[j];
      rhs[i] += pi * ys[k];
    }
  }
  for (int i = 0; i < p; ++i) {
    for (int j = 0; j < i; ++j) r[static_cast<std::size_t>(i) * p + j] = r[static_cast<std::size_t>(j) * p + i];
  }
  std::vector<int> pivots(p);
  const int one = 1;
  int info = 0;
  // Overwrites r with its LU factors and rhs with the coefficients. A zero pivot gives info > 0,
  // as happens when ny equals g and no sample was summed.
  dgesv_(&p, &one, r.data(), &p, pivots.data(), rhs.data(), &p, &info);
  if (info != 0) return 5;

  // [2, g + 1]: numerator b_0 .. b_(nb-1), denominator 1, a_1 .. a_na, zero-padded.
  const int width = g + 1;
  out[0] = 2.0;
  out[1] = width;
  // The shorter polynomial keeps trailing zeros. With na = 1 and nb = 3, width is 3 and the rows
  // are b_0 b_1 b_2 and 1 a_1 0.
  std::fill(out + 2, out + 2 + 2 * width, 0.0);
  for (int i = 0; i < nb; ++i) out[2 + i] = rhs[na + i];
  out[2 + width] = 1.0;
  for (int i = 0; i < na; ++i) out[3 + width + i] = rhs[i];
  return 0;
}

}  // namespace

extern "C" int arx(double* out, double* y, double* u, int na, int nb) {
  return kvoservo::guarded([&] { return identify(out, y, u, na, nb); });
}
