// NijiOptParam: the filter depth and frequency that keep a velocity loop's
// phase conditions, searched over a measured plant response.

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "filter_design.h"
#include "guard.h"
#include "kvoservo/kvoservo.h"
#include "phase.h"

namespace kvoservo {

namespace {

constexpr int kMaxBandPoints = 150;
constexpr double kBandTop = 3141.592653589793;    // 1000 pi rad/s
constexpr double kDefaultFreq = 62.83185307179586;  // 20 pi rad/s
constexpr double kLowestFreq = 50.0;

// p(jw), with the coefficient of w^k summed into the partial sum k mod 4.
std::complex<double> value_jw(const double* p, int n, double w) {
  double sums[4] = {0.0, 0.0, 0.0, 0.0};
  double power = 1.0;
  for (int k = 0; k < n; ++k) {
    sums[k % 4] += p[n - 1 - k] * power;
    power *= w;
  }
  // Powers of j repeat as 1, j, -1, -j, so the sums for k mod 4 = 0 and 2 form the real part and
  // those for 1 and 3 the imaginary part.
  return {sums[0] - sums[2], sums[1] - sums[3]};
}

void unwrap_jw(double* phase, int n) {
  if (n < 1) return;
  // The row starts at or below zero, so a first phase of 170 degrees is read as -190.
  if (phase[0] > 0.0) phase[0] -= 360.0;
  for (int i = 1; i < n; ++i) {
    const double jump = phase[i] - phase[i - 1];
    const double shift = jump > 180.0 ? -360.0 : (jump < -180.0 ? 360.0 : 0.0);
    if (shift == 0.0) continue;
    for (int k = i; k < n; ++k) phase[k] += shift;
  }
}

struct Response {
  std::vector<double> gain;
  std::vector<double> phase;
};

Response response(const std::vector<double>& num, const std::vector<double>& den, const double* w, int n) {
  Response r{std::vector<double>(n), std::vector<double>(n)};
  tf_bode_jw(num.data(), den.data(), static_cast<int>(num.size()), static_cast<int>(den.size()), w, n,
             r.gain.data(), r.phase.data());
  return r;
}

// The phase conditions at band point j for a candidate section of phase phi4.
bool fails_at(int j, int n, double phi, double phi3, double phi4, double gt, double k) {
  // With this limit the two sections together may use at most the fraction k of the margin phi +
  // 180. For k = 0.5, phi = -120 and phi3 = -10 it is -20, so a phi4 of -22 fails within 6 dB of
  // unity gain.
  const double limit = -k * (phi + 180.0) - phi3;
  if (std::fabs(gt) < 6.0 && phi4 < limit) return true;
  // Here phi4 alone is held to the fraction k of what phi3 has left. With the same numbers the
  // bound is -25, so -22 passes.
  if (j <= n / 2 || phi >= -150.0) return phi + phi3 > -175.0 && phi4 < -k * (phi + phi3 + 180.0);
  return phi4 < limit;
}

}  // namespace

void tf_bode_jw(const double* num, const double* den, int nn, int nd, const double* w, int n,
                double* gain, double* phase) {
  for (int i = 0; i < n; ++i) {
    const std::complex<double> nv = value_jw(num, nn, w[i]);
    const std::complex<double> dv = value_jw(den, nd, w[i]);
    // Multiplying by the conjugate gives the phase of nv / dv without a complex division; dividing
    // its modulus by the squared modulus of dv gives the gain.
    const std::complex<double> q = nv * std::conj(dv);
    if (gain != nullptr) gain[i] = 20.0 * std::log10(std::abs(q) / std::norm(dv));
    phase[i] = std::atan2(q.imag(), q.real()) * kDegreesPerRadian;
  }
  unwrap_jw(phase, n);
}

double niji_freq_search(const double* freq, const double* gain, const double* phase, int n, double a,
                        double c, double e, double f0, double x) {
  const double corner = 1000.0 / c;
  // The numerator is (s + x a)(s + x corner), each zero x times its pole, so the section has gain
  // x^2 at low frequency and 1 at high frequency.
  const Response h3 = response({1.0, x * (a + corner), x * x * a * corner}, {1.0, a + corner, a * corner},
                               freq, n);
  std::vector<double> base(n);
  for (int j = 0; j < n; ++j) base[j] = gain[j] + h3.gain[j];
  for (int i = 0; i < n; ++i) {
    const double v = freq[i];
    // Candidates are the measured points themselves, tried in row order, and the first that passes
    // is returned; 0 means that none did.
    if (v < x * f0 || v < kLowestFreq) continue;
    const Response h4 = response({1.0, M_SQRT2 * v, x * v * v}, {1.0, M_SQRT2 * v, v * v}, freq, n);
    // The test below skips both end points, so with two points or fewer nothing is left to check
    // and the candidate stands.
    if (n <= 2) return v;
    bool passed = true;
    for (int j = 1; j <= n - 2 && passed; ++j) {
      const double phi = phase[j];
      if (phi < -175.0) continue;
      passed = !fails_at(j, n, phi, h3.phase[j], h4.phase[j], base[j] + h4.gain[j], e);
    }
    if (passed) return v;
  }
  return 0.0;
}

}  // namespace kvoservo

using namespace kvoservo;

namespace {

struct Band {
  std::vector<double> w;
  std::vector<double> gain;
  std::vector<double> phase;
};

// The points from the first at or above fc up to 1000 pi rad/s, thinned to
// at most 150.
Band select_band(const double* p, const double* q, const double* w, int n, double fc) {
  int i0 = 0;
  while (i0 < n && !(w[i0] >= fc)) ++i0;
  int i1 = i0;
  while (i1 < n && !(w[i1] >= kBandTop)) ++i1;
  // The first point at or above the band top is included if there is one; m is 0 when no point
  // reaches fc.
  const int m = i0 == n ? 0 : std::min(i1, n - 1) - i0 + 1;
  Band band;
  if (m == 0) return band;
  // Rounding the step up keeps the count within the limit: m = 400 gives 400 / 150 = 2.67, a step
  // of 3 and 134 points.
  const int step = static_cast<int>(std::ceil(m * 0.006666666666666667));
  const int count = (m + step - 1) / step;
  for (int k = 0; k < count; ++k) {
    const int i = i0 + k * step;
    band.w.push_back(w[i]);
    band.gain.push_back(p[i]);
    band.phase.push_back(q[i]);
  }
  return band;
}

// The plant with the PI controller b d (s + a)(s + 1000/c)/s^2 and the low-pass f/(s + f).
void open_loop(Band* band, double a, double b, double c, double d, double f) {
  const int n = static_cast<int>(band->w.size());
  const double corner = 1000.0 / c;
  const double k = b * d;
  const Response h1 = response({k, (a + corner) * k, a * corner * k}, {1.0, 0.0, 0.0}, band->w.data(), n);
  const Response h2 = response({f}, {1.0, f}, band->w.data(), n);
  for (int i = 0; i < n; ++i) {
    // Gains are in dB and phases in degrees, so factors in series simply add.
    band->gain[i] += h1.gain[i] + h2.gain[i];
    band->phase[i] += h1.phase[i] + h2.phase[i];
  }
}

int search_depth(double* p, double* q, double* w, int n, double a, double b, double c, double d, double e,
                 double* depth, double* freq, double f) {
  // The band starts at the geometric mean of the controller's two corners, a and 1000/c.
  Band band = select_band(p, q, w, n, std::sqrt(a * 1000.0 / c));
  open_loop(&band, a, b, c, d, f);
  const int m = static_cast<int>(band.w.size());
  const double f0 = m > 0 ? band.w[0] : 0.0;
  auto search = [&](double x) {
    if (m == 0) return 0.0;
    return niji_freq_search(band.w.data(), band.gain.data(), band.phase.data(), m, a, c, e, f0, x);
  };
  double best = kDefaultFreq;
  double hi = 8.0;
  // Whole depths are tried first, and the first failure brackets the limit between x - 1 and x. If
  // 2 fails already, the bracket is 1 to 2; if 7 still passes, it is 7 to 8.
  for (int x = 2; x <= 7; ++x) {
    const double v = search(x);
    if (v == 0.0) {
      hi = x;
      break;
    }
    best = v;
  }
  double lo = hi - 1.0;
  // Four halvings narrow the bracket to 1/16. If 3.5 and 3.625 pass but 3.75 and 3.6875 fail, the
  // depth is 3.625. best moves only together with lo, so the frequency belongs to the depth
  // returned; if nothing passes, depth 1 goes with the default frequency.
  for (int step = 0; step < 4; ++step) {
    const double mid = (lo + hi) / 2.0;
    const double v = search(mid);
    if (v != 0.0) {
      best = v;
      lo = mid;
    } else {
      hi = mid;
    }
  }
  *depth = lo;
  *freq = best;
  return 0;
}

}  // namespace

extern "C" int NijiOptParam(double* p, double* q, double* w, int n, double a, double b, double c, double d,
                            double e, double* depth, double* freq, double f) {
  // The negated comparisons turn away NaN as well as values out of range.
  if (n < 1 || !(a > 0.0) || !(b > 0.0) || !(c > 0.0) || !(d > 0.0) || !(e >= 0.0)) return KVOSERVO_FAILED;
  return guarded([&] { return search_depth(p, q, w, n, a, b, c, d, e, depth, freq, f); });
}
