#pragma once
// The mechanical model of a drive from its measured frequency response:
// anti-resonance and resonance pairs with fitted dampings, and a residual
// model identified from a time record above the pairs' range.

#include <complex>
#include <vector>

#include "buffer.h"

namespace kvoservo {

// One side of the pairs (the anti-resonances or the resonances): buffer
// positions in the measured rows, angular frequencies, fitted damping ratios
// and the roots -z w +- j w sqrt(1 - z^2), two per pair.
struct PairSide {
  std::vector<int> pos;
  std::vector<double> w;
  std::vector<double> zeta;
  std::vector<std::complex<double>> roots;
};

// (tau s + 1) prod(anti factors) / factor over s prod(resonance factors),
// polynomials in descending powers.
struct MechanicalFit {
  double tau = 0.0;
  double factor = 1.0;
  PairSide anti;
  PairSide res;
  std::vector<double> num;
  std::vector<double> den;
};

// The dampings of every pair, fitted to the measured gain (dB) at the pair
// positions; 13 without a measured frequency between 10 and 100 Hz.
int FitPairDampings(MechanicalFit* fit, const double* gain, const double* freq, int n);

// The damping search of one pair on the numerator (zero side) or the
// denominator, in steps of 0.005 while the gain error at the pair's own
// frequency falls.
void TuneZeroDamping(MechanicalFit* fit, int pair, const double* gain);
void TunePoleDamping(MechanicalFit* fit, int pair, const double* gain);

// The discrete mechanical model of the measured response (rows [1, n]) and
// its scale; limit (Hz) may be raised by the pair search.
int FitMechanicalModel(Buffer* A, Buffer* B, Buffer* C, Buffer* D, double* scale, double T, double* gain,
                       double* phase, double* freq, double* limit, MechanicalFit* fit);

// The residual model of y over the simulated mechanical model's output,
// identified above 2 pi limit rad/s.
int FitResidualModel(Buffer* A2, Buffer* B2, Buffer* C2, Buffer* D2, double* A1, double* B1, double* C1, double* D1,
                     double* u, double* y, double T, int order, double* gain, double* phase, double* freq, double limit);

}  // namespace kvoservo
