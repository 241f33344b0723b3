// QVRMD_F2DSS: a discrete state-space model of the driven machine from its
// measured frequency response and one time record: the mechanical model of
// the resonance pairs followed by the residual model, with the scale and
// the gain limit.

#include <cmath>

#include "guard.h"
#include "kvoservo/kvoservo.h"
#include "mech_model.h"
#include "state_space.h"

using namespace kvoservo;

namespace {

constexpr int kSamples = 1024;
constexpr int kResidualOrder = 25;
constexpr double kPhaseLimit = -170.0;

int check_inputs(double* u, double* y, double T, double* gain, double* phase, double* freq, int n) {
  for (double* x : {u, y}) {
    Shape s;
    if (get_shape(x, &s) || s.kind < 0 || s.r != 1 || s.c != kSamples) return 10;
  }
  if (!(T > 0.0)) return 11;
  Shape sg, sp, sf;
  if (get_shape(gain, &sg) || sg.cls != kRow) return 10;
  if (get_shape(phase, &sp) || sp.cls != kRow) return 10;
  if (get_shape(freq, &sf) || sf.cls != kRow) return 10;
  if (sp.c != sg.c || sf.c != sg.c) return 4;
  if (n < 1) return 11;
  if (n != sg.c) return 7;
  return 0;
}

// 0.9 over the largest gain (at least 0 dB) from where the phase first falls
// below -170 degrees on a three-point mean, divided by the scale.
int gain_limit(const double* gain, const double* phase, int n, double scale, double* out) {
  const int last = n + 1;
  int p = last;
  for (int pos = 3; pos + 1 <= last; ++pos) {
    if ((phase[pos - 1] + phase[pos] + phase[pos + 1]) / 3.0 < kPhaseLimit) {
      p = pos;
      break;
    }
  }
  double g_max = 0.0;
  for (int pos = p; pos <= last; ++pos) g_max = std::max(g_max, gain[pos]);
  const double linear = std::pow(10.0, g_max / 20.0);
  if (!(linear > 0.0)) return 202;
  *out = 0.9 / linear / scale;
  return 0;
}

int build(double* A, double* B, double* C, double* D, double* scale, double* limit_out, double* u, double* y, double T,
          double* gain, double* phase, double* freq, int n) {
  if (const int rc = check_inputs(u, y, T, gain, phase, freq, n)) return rc;
  double f_lim = 1.0 / (16.0 * T);
  Buffer A1, B1, C1, D1;
  MechanicalFit fit;
  double s = 0.0;
  const int mech = FitMechanicalModel(&A1, &B1, &C1, &D1, &s, T, gain, phase, freq, &f_lim, &fit);
  if (mech == 201) *scale = s;
  if (mech) return mech;
  *scale = s;
  Buffer A2, B2, C2, D2;
  if (const int rc = FitResidualModel(&A2, &B2, &C2, &D2, A1.data(), B1.data(), C1.data(), D1.data(), u, y, T,
                                      kResidualOrder, gain, phase, freq, f_lim))
    return rc;
  if (const int rc = ss_series(A, B, C, D, A1.data(), B1.data(), C1.data(), D1.data(), A2.data(), B2.data(), C2.data(),
                               D2.data()))
    return rc;
  return gain_limit(gain, phase, n, s, limit_out);
}

}  // namespace

extern "C" int QVRMD_F2DSS(double* A, double* B, double* C, double* D, double* scale, double* limit, double* u,
                           double* y, double T, double* gain, double* phase, double* freq, int n) {
  return guarded([&] { return build(A, B, C, D, scale, limit, u, y, T, gain, phase, freq, n); });
}
