// The damping fit of the mechanical model's anti-resonance and resonance pairs.

#include <cmath>

#include "mech_model.h"

namespace kvoservo {

namespace {

using Complex = std::complex<double>;

// Every pair starts from this damping, so while one pair is being tuned the later ones still stand
// at 0.05.
constexpr double kStartDamping = 0.05;
constexpr double kDampingStep = 0.005;
constexpr int kMaxDampingSteps = 200;  // up to a damping ratio of 1
constexpr int kMaxPasses = 10;
constexpr double kFitTolerance = 1.0;  // dB
constexpr double kFactorLow = 62.83185307179586;    // 10 Hz
constexpr double kFactorHigh = 628.3185307179587;   // 100 Hz

std::vector<double> conv(const std::vector<double>& a, const std::vector<double>& b) {
  std::vector<double> c(a.size() + b.size() - 1, 0.0);
  for (std::size_t i = 0; i < a.size(); ++i) {
    for (std::size_t j = 0; j < b.size(); ++j) c[i + j] += a[i] * b[j];
  }
  return c;
}

// prod (s - r) of the roots, real parts of the coefficients.
std::vector<double> from_roots(const std::vector<Complex>& roots) {
  std::vector<Complex> c(roots.size() + 1, 0.0);
  c[0] = 1.0;
  for (std::size_t k = 0; k < roots.size(); ++k) {
    // Running j downward leaves c[j - 1] as it was before this root, so the product builds in
    // place: roots -1 and -2 give 1, 3, 2.
    for (std::size_t j = k + 1; j >= 1; --j) c[j] -= roots[k] * c[j - 1];
  }
  std::vector<double> out(c.size());
  for (std::size_t j = 0; j < c.size(); ++j) out[j] = c[j].real();
  return out;
}

Complex value_at(const std::vector<double>& p, Complex s) {
  Complex v = 0.0;
  for (const double c : p) v = v * s + c;
  return v;
}

double gain_db(const std::vector<double>& num, const std::vector<double>& den, double w) {
  const Complex s(0.0, w);
  return 20.0 * std::log10(std::abs(value_at(num, s) / value_at(den, s)));
}

void place(PairSide* side, int k, double z) {
  const double w = side->w[k];
  const double im = w * std::sqrt(1.0 - z * z);
  side->roots[2 * k] = {-z * w, im};
  side->roots[2 * k + 1] = {-z * w, -im};
  side->zeta[k] = z;
}

void rebuild(MechanicalFit* fit, bool zeros) {
  if (zeros) {
    // The numerator carries the factor as a divisor, so it has to be rebuilt when factor changes;
    // the denominator does not depend on it.
    fit->num = conv({fit->tau, 1.0}, from_roots(fit->anti.roots));
    for (double& c : fit->num) c /= fit->factor;
  } else {
    fit->den = conv({1.0, 0.0}, from_roots(fit->res.roots));
  }
}

// Scans the damping upward from 0.005 and stops at the first step that brings the gain at the
// pair's own frequency no closer to the measurement, which finds the first minimum rather than the
// best of the whole range.
void tune(MechanicalFit* fit, int k, const double* gain, bool zeros) {
  PairSide* side = zeros ? &fit->anti : &fit->res;
  const double w = side->w[k];
  const double measured = gain[side->pos[k]];
  double best = 0.0;
  double best_z = side->zeta[k];
  for (int step = 1; step <= kMaxDampingSteps; ++step) {
    const double z = kDampingStep * step;
    place(side, k, z);
    rebuild(fit, zeros);
    const double error = std::fabs(measured - gain_db(fit->num, fit->den, w));
    // Step 1 has no earlier error to beat and is always taken; the negated test also ends the scan
    // on a NaN.
    if (step > 1 && !(error < best)) break;
    best = error;
    best_z = z;
  }
  // A scan that breaks off leaves the rejected damping in the roots, so the best one is put back.
  place(side, k, best_z);
  rebuild(fit, zeros);
}

bool pair_fits(const MechanicalFit& fit, int k, const double* gain) {
  const double ga = gain_db(fit.num, fit.den, fit.anti.w[k]);
  const double gr = gain_db(fit.num, fit.den, fit.res.w[k]);
  return std::fabs(ga - gain[fit.anti.pos[k]]) <= kFitTolerance && std::fabs(gr - gain[fit.res.pos[k]]) <= kFitTolerance;
}

}  // namespace

void TuneZeroDamping(MechanicalFit* fit, int pair, const double* gain) { tune(fit, pair, gain, true); }
void TunePoleDamping(MechanicalFit* fit, int pair, const double* gain) { tune(fit, pair, gain, false); }

int FitPairDampings(MechanicalFit* fit, const double* gain, const double* freq, int n) {
  const int m = static_cast<int>(fit->anti.w.size());
  for (PairSide* side : {&fit->anti, &fit->res}) {
    side->zeta.assign(m, kStartDamping);
    side->roots.assign(2 * static_cast<std::size_t>(m), 0.0);
    for (int k = 0; k < m; ++k) place(side, k, kStartDamping);
  }
  fit->factor = 1.0;
  rebuild(fit, true);
  rebuild(fit, false);

  double sum_z = 0.0;
  double sum_z2 = 0.0;
  int used = 0;
  for (int i = 0; i < n; ++i) {
    const double w = freq[2 + i];
    if (!(w > kFactorLow && w < kFactorHigh)) continue;
    const double z = std::pow(10.0, gain[2 + i] / 20.0) / std::pow(10.0, gain_db(fit->num, fit->den, w) / 20.0);
    sum_z += z;
    sum_z2 += z * z;
    ++used;
  }
  if (used == 0) return 13;
  // This factor minimises the sum of (factor * z - 1)^2. If the measurement is twice the model
  // everywhere, z = 2 gives 0.5, and dividing the numerator by it doubles the model.
  fit->factor = sum_z / sum_z2;
  if (!(fit->factor > 0.0)) return 11;
  rebuild(fit, true);

  for (int k = 0; k < m; ++k) {
    // Zeros and poles of a pair affect each other's gain, so they are tuned in turn until both are
    // within 1 dB or ten passes are spent; the last dampings then stand.
    for (int pass = 0; pass < kMaxPasses; ++pass) {
      TuneZeroDamping(fit, k, gain);
      TunePoleDamping(fit, k, gain);
      if (pair_fits(*fit, k, gain)) break;
    }
  }
  return 0;
}

}  // namespace kvoservo
