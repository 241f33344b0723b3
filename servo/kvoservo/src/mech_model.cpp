// FitMechanicalModel: the discrete mechanical model behind the measured
// pairs, and the scale that matches it to the measurement's low band.

#include <cmath>

#include "guard.h"
#include "kvoservo/kvoservo.h"
#include "mech_model.h"
#include "resonance.h"
#include "state_space.h"

namespace kvoservo {

namespace {

// Builds a discrete state-space model from measured resonance pairs and finds the gain scale that
// matches it to a simple reference at low frequency. The pair search fills both sides of the fit,
// the damping fit follows, and the resulting polynomials go through continuous, modal and discrete
// state-space form in turn. scale_of then compares 30 points of the model with the reference,
// using the continuous or the discrete form according to where the first anti-resonance lies.
constexpr double kScaleLow = 0.6283185307179586;    // 0.1 Hz
constexpr double kScaleHigh = 628.3185307179587;    // 100 Hz
constexpr int kScalePoints = 30;
constexpr int kMaxOrder = 150;

struct SsBuffers {
  // Sized for one input and one output: A and T hold n * n values, B and C hold n, and D holds
  // one. Each has two header words and some spare room.
  explicit SsBuffers(int n)
      : A(2 + static_cast<std::size_t>(n) * n + 2), B(2 + n + 2), C(2 + n + 2), D(4), T(2 + static_cast<std::size_t>(n) * n + 2) {}
  Buffer A, B, C, D, T;
};

Buffer row_of(const std::vector<double>& v) {
  Buffer b(2 + v.size());
  write_header(b.data(), 1, static_cast<int>(v.size()), 1);
  std::copy(v.begin(), v.end(), b.begin() + 2);
  return b;
}

void read_side(const double* pos, const double* w, PairSide* side) {
  // A zero in the first header word means no pairs, and the column count is then not read.
  const int m = pos[0] == 0.0 ? 0 : static_cast<int>(pos[1]);
  side->pos.resize(m);
  side->w.resize(m);
  for (int k = 0; k < m; ++k) {
    side->pos[k] = static_cast<int>(pos[2 + k]);
    side->w[k] = w[2 + k];
  }
}

// sum Z^2 / sum Z of the linear reference-to-model gain ratios Z.
double ratio_scale(const Buffer& model, const Buffer& reference) {
  double sum = 0.0;
  double sum2 = 0.0;
  for (int i = 0; i < kScalePoints; ++i) {
    // Both rows are in dB, so they are made linear before the division.
    const double z = std::pow(10.0, reference[2 + i] / 20.0) / std::pow(10.0, model[2 + i] / 20.0);
    sum += z;
    sum2 += z * z;
  }
  // Larger ratios weigh more than in a plain mean: ratios 1 and 3 give 10 / 4 = 2.5, not 2.
  return sum2 / sum;
}

int scale_of(const MechanicalFit& fit, SsBuffers& cont, SsBuffers& disc, double T, double* scale) {
  const bool low_band = fit.anti.w.empty() || fit.anti.w[0] > kScaleHigh;
  // With a first anti-resonance at or below 100 Hz, the band ends at 80 % of it to stay under the
  // dip: 400 rad/s gives 320.
  const double top = low_band ? kScaleHigh : 0.8 * fit.anti.w[0];
  Buffer w(2 + kScalePoints);
  logspace(w.data(), std::log10(kScaleLow), std::log10(top), kScalePoints);
  Buffer model(2 + 3 * kScalePoints);
  Buffer reference(2 + 3 * kScalePoints);
  Buffer wm = w;
  Buffer wr = w;
  if (low_band) {
    if (const int rc = ss_bode(model.data(), cont.A.data(), cont.B.data(), cont.C.data(), cont.D.data(), wm.data()))
      return rc;
    // The first two entries are the header, so this is the constant 1 over the polynomial s + 0,
    // an integrator.
    Buffer num = {1, 1, 1};
    Buffer den = {1, 2, 1, 0};
    if (const int rc = bode2(reference.data(), num.data(), den.data(), wr.data())) return rc;
  } else {
    if (const int rc = ss_dbode(model.data(), disc.A.data(), disc.B.data(), disc.C.data(), disc.D.data(), T, wm.data()))
      return rc;
    const double wa = fit.anti.w[0];
    const double za = fit.anti.zeta[0];
    const double wr0 = fit.res.w[0];
    const double zr = fit.res.zeta[0];
    Buffer num = row_of({1.0 / (wa * wa), 2.0 * za / wa, 1.0});
    const double r2 = 1.0 / (wr0 * wr0);
    const double r1 = 2.0 * zr / wr0;
    // (r2 s^2 + r1 s + 1)(s + 0.1 Hz)
    Buffer den = row_of({r2, r1 + r2 * kScaleLow, 1.0 + r1 * kScaleLow, kScaleLow});
    if (const int rc = bode2(reference.data(), num.data(), den.data(), wr.data())) return rc;
  }
  *scale = ratio_scale(model, reference);
  // Written as > 0.0 so that a NaN scale also returns 201.
  return *scale > 0.0 ? 0 : 201;
}

}  // namespace

int FitMechanicalModel(Buffer* A, Buffer* B, Buffer* C, Buffer* D, double* scale, double T, double* gain,
                       double* phase, double* freq, double* limit, MechanicalFit* fit) {
  (void)phase;
  Buffer res_pos(2 + kMaxPairs), res_freq(2 + kMaxPairs), anti_pos(2 + kMaxPairs), anti_freq(2 + kMaxPairs);
  if (const int rc = FindResonancePairs(res_pos.data(), res_freq.data(), anti_pos.data(), anti_freq.data(), limit,
                                        gain, freq))
    return rc;
  read_side(anti_pos.data(), anti_freq.data(), &fit->anti);
  read_side(res_pos.data(), res_freq.data(), &fit->res);
  if (fit->anti.w.size() != fit->res.w.size()) return 4;
  const int m = static_cast<int>(fit->anti.w.size());
  // The largest count that passes is 74 pairs, since 2 * 74 + 2 = 150; 75 pairs give 152 and
  // return 200.
  if (2 * m + 2 > kMaxOrder) return 200;
  // Must follow the pair search, which may raise the limit. A limit of 1000 Hz gives about 159
  // microseconds; a limit of zero sets tau to 0, which reduces the factor tau s + 1 to 1.
  fit->tau = *limit > 0.0 ? 1.0 / (2.0 * M_PI * *limit) : 0.0;
  const int n = static_cast<int>(freq[1]);
  if (const int rc = FitPairDampings(fit, gain, freq, n)) return rc;

  // The denominator has one factor s and a second-order factor per pair, so two pairs need 5
  // states.
  const int states = 2 * m + 1;
  SsBuffers cont(states), modal(states), disc(states);
  Buffer num = row_of(fit->num);
  Buffer den = row_of(fit->den);
  if (const int rc = tf2ss(cont.A.data(), cont.B.data(), cont.C.data(), cont.D.data(), num.data(), den.data())) return rc;
  if (const int rc = ss_modal(modal.A.data(), modal.B.data(), modal.C.data(), modal.D.data(), modal.T.data(),
                              cont.A.data(), cont.B.data(), cont.C.data(), cont.D.data()))
    return rc;
  if (const int rc = ss_c2d(disc.A.data(), disc.B.data(), disc.C.data(), disc.D.data(), modal.A.data(),
                            modal.B.data(), modal.C.data(), modal.D.data(), T))
    return rc;
  *A = disc.A;
  *B = disc.B;
  *C = disc.C;
  *D = disc.D;
  // The four matrices are already handed over here, so a failure in the scale step returns its
  // code with them filled in.
  return scale_of(*fit, cont, disc, T, scale);
}

}  // namespace kvoservo
