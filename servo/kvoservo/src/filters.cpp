// Digital filters: the difference equation of a transfer function, and the
// coefficients of the drive's notch and low-pass filters.

#include <cmath>
#include <vector>

#include "buffer.h"
#include "guard.h"
#include "kvoservo/kvoservo.h"

using namespace kvoservo;

namespace {

// The complex test comes first, so a complex matrix of several rows reports 9, not 4.
int real_row(double* b, Size* s) {
  if (const int rc = get_size(b, s)) return rc;
  if (s->complex()) return 9;
  if (s->r != 1) return 4;
  return 0;
}

// Numerator and denominator must have equal length, so a shorter one has to be padded with zeros.
// The result is built in a separate vector and y is written last, which lets y share memory with
// x.
int run_filter(double* y, double* b, double* a, double* x) {
  Size sb;
  Size sa;
  Size sx;
  if (const int rc = real_row(b, &sb)) return rc;
  if (const int rc = real_row(a, &sa)) return rc;
  if (sa.c != sb.c) return 4;
  if (const int rc = real_row(x, &sx)) return rc;
  // A denominator that cannot be normalised is refused rather than divided by.
  if (a[2] == 0.0) return 11;
  const int n = sb.c;
  const int count = sx.c;
  std::vector<double> bn(n);
  std::vector<double> an(n);
  for (int j = 0; j < n; ++j) {
    bn[j] = b[2 + j] / a[2];
    an[j] = a[2 + j] / a[2];
  }
  std::vector<double> out(count);
  for (int k = 0; k < count; ++k) {
    // Samples before the record count as zero, so early outputs use fewer terms. With b = 0.5, 0
    // and a = 1, -0.5, an input of ones gives 0.5, 0.75, 0.875.
    const int reach = std::min(k, n - 1);
    double v = 0.0;
    for (int j = 0; j <= reach; ++j) v += bn[j] * x[2 + k - j];
    for (int j = 1; j <= reach; ++j) v -= an[j] * out[k - j];
    out[k] = v;
  }
  write_header(y, 1, count, 1);
  std::copy(out.begin(), out.end(), y + 2);
  return 0;
}

// Denominator damping by notch width, and numerator damping as a share of it by depth.
bool notch_damping(int width, int depth, double* zeta_n, double* zeta_d) {
  static constexpr double kWidth[] = {0.75, 1.25, 1.75, 2.75};
  static constexpr double kDepth[] = {0.0, 0.2, 0.4, 0.6};
  if (width < 0 || width > 3 || depth < 0 || depth > 3) return false;
  *zeta_d = kWidth[width];
  *zeta_n = kDepth[depth] * *zeta_d;
  return true;
}

void write_row(double* b, double c0, double c1, double c2) {
  b[0] = 1.0;
  b[1] = 3.0;
  b[2] = c0;
  b[3] = c1;
  b[4] = c2;
}

}  // namespace

extern "C" {

int dfilter(double* y, double* b, double* a, double* x) {
  return guarded([&] { return run_filter(y, b, a, x); });
}

// Bilinear transform of (s^2 + 2 zeta_n c s + c^2)/(s^2 + 2 zeta_d c s + c^2), where the tangent
// prewarps c so that the notch lands exactly on f. Gain is 1 at frequency 0 and zeta_n/zeta_d at
// f, so depth 2 leaves 0.4 and depth 0 a full zero. The rows are not normalised; run_filter
// divides by the first denominator value.
int filNH(double* num, double* den, double f, int width, int depth, double T) {
  if (!(T > 0.0)) return 11;
  if (!(f > 0.0) || !(f <= 0.5 / T)) return 11;
  double zeta_n = 0.0;
  double zeta_d = 0.0;
  if (!notch_damping(width, depth, &zeta_n, &zeta_d)) return 11;
  const double c = 2.0 * std::tan(M_PI * f * T);
  const double c2 = c * c;
  write_row(num, 4.0 + 4.0 * zeta_n * c + c2, 2.0 * c2 - 8.0, 4.0 - 4.0 * zeta_n * c + c2);
  write_row(den, 4.0 + 4.0 * zeta_d * c + c2, 2.0 * c2 - 8.0, 4.0 - 4.0 * zeta_d * c + c2);
  return 0;
}

int filLPF(double* num, double* den, double fa, double fb, double r, double T, int mode) {
  if (!(T > 0.0) || !(fa > 0.0) || !(fa <= 1.0 / T) || !(fb > 0.0) || !(r >= 0.0)) return 11;
  if (mode != 0 && mode != 1) return 11;
  double corner = fa;
  // The corner falls as r grows and never goes below fb: with fb = 100, r = 3 gives 250, and r = 9
  // or more gives 100.
  if (mode == 0) corner = r + 1.0 < 10.0 ? fb * 10.0 / (r + 1.0) : fb;
  num[0] = 1.0;
  num[1] = 2.0;
  num[2] = T * corner;
  // The zero keeps both rows at the equal length dfilter demands. The filter is y[k] = (1 - T
  // corner) y[k-1] + T corner x[k], with gain 1 for a constant input.
  num[3] = 0.0;
  den[0] = 1.0;
  den[1] = 2.0;
  den[2] = 1.0;
  den[3] = T * corner - 1.0;
  return 0;
}

}  // extern "C"
