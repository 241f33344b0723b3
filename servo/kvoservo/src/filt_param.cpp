// Closed-form filter settings: the fixed-point second-order section of
// filt_param, NijiOptParam1 and the library version.

#include <algorithm>
#include <cmath>

#include "kvoservo/kvoservo.h"

namespace {

// The drive computes its filters at 18 kHz.
constexpr double kSamplePeriod = 5.555555555555556e-05;

struct Section {
  double a = 0.0;
  double b = 0.0;
  double c = 0.0;
  double d = 0.0;
};

// One second-order section of corner angle theta and the given sine divisor,
// normalised by 1 - cos(theta).
Section section(double theta, double divisor) {
  const double alpha = std::sin(theta) / divisor;
  const double norm = 1.0 - std::cos(theta);
  Section s;
  s.a = (1.0 + alpha) / norm;
  s.b = -2.0 * std::cos(theta) / norm;
  s.c = (1.0 - alpha) / norm;
  s.d = s.a + s.b + s.c;
  return s;
}

bool finite(const double* v, int n) {
  for (int i = 0; i < n; ++i) {
    if (!std::isfinite(v[i])) return false;
  }
  return true;
}

}  // namespace

extern "C" {

int filt_param(double a, double b, double* out) {
  // A ratio or frequency of zero would divide by zero; neither is a filter.
  if (!(a > 0.0) || !(b > 0.0) || !std::isfinite(a) || !std::isfinite(b)) return KVOSERVO_FAILED;
  const double root = std::sqrt(a);
  const Section s1 = section(b * kSamplePeriod, M_SQRT2);
  const Section s2 = section(b * root * kSamplePeriod, M_SQRT2 * root);
  const double g = s2.d / s1.d;
  const double k0 = (s2.a - g * s1.a) / s1.a;
  const double k2 = -(s2.c - g * s1.c) / s1.a;
  const double e = s1.d / s1.a;
  const double f = (s1.a - s1.c) / s1.a;
  const double shift1 = 5.0 - std::ceil(std::log2(2.0 * std::fabs(f) + std::fabs(e)));
  const double sum = std::fabs(k0) + std::fabs(k2);
  const double shift2 = sum < 1e-10 ? 13.0 : 8.0 - std::ceil(std::log2(sum));
  const double shift = std::min({13.0, shift1, shift2});
  const double v[5] = {shift, k0 * std::exp2(shift + 7.0) + 0.5, k2 * std::exp2(shift + 7.0) + 0.5,
                       e * std::exp2(shift + 10.0) + 0.5, f * 1024.0 + 0.5};
  // A frequency on a multiple of the sampling rate leaves no section to scale.
  if (!finite(v, 5)) return KVOSERVO_FAILED;
  std::copy(v, v + 5, out);
  return 0;
}

int NijiOptParam1(double a, double b, double c, double* out1, double* out2) {
  // a = 0 would leave the second value without a finite result.
  if (!(a > 0.0) || !(b >= 0.0) || !(c > 0.0)) return KVOSERVO_FAILED;
  const double first = 1.0 + 4.0 * b;
  *out1 = first;
  *out2 = 2.0 * M_SQRT2 * first * c / a;
  return 0;
}

int versiondll(double* out) {
  *out = -1.0703;
  return 0;
}

}  // extern "C"
