// Responses combined point by point: series and feedback connections, and
// the velocity loop of a discrete PI controller around a plant response.

#include <cmath>
#include <complex>

#include "bode.h"
#include "buffer.h"
#include "guard.h"
#include "kvoservo/kvoservo.h"
#include "phase.h"

using namespace kvoservo;

namespace {

using Complex = std::complex<double>;

constexpr double kWrapThreshold = 628.3185307179587;  // 100 Hz in rad/s

// Gains are in dB and phases in degrees, both behind a two-value header: 20 dB at 90 degrees
// becomes 10i.
std::vector<Complex> to_complex(const double* g, const double* p, int n) {
  std::vector<Complex> h(n);
  for (int i = 0; i < n; ++i) {
    const double magnitude = std::pow(10.0, g[2 + i] / 20.0);
    const double angle = p[2 + i] * kRadiansPerDegree;
    h[i] = {magnitude * std::cos(angle), magnitude * std::sin(angle)};
  }
  return h;
}

int write_split(const std::vector<Complex>& h, const double* f, double* gain, double* phase,
                double* freq) {
  const int n = static_cast<int>(h.size());
  // The copy has to be taken before the first header or value is written.
  const Buffer f_copy(f + 2, f + 2 + n);  // freq may be the caller's f1
  write_header(gain, 1, n, 1);
  write_header(phase, 1, n, 1);
  write_header(freq, 1, n, 1);
  for (int i = 0; i < n; ++i) {
    gain[2 + i] = 20.0 * std::log10(complex_abs(h[i].real(), h[i].imag()));
    phase[2 + i] = complex_arg(h[i].real(), h[i].imag()) * kDegreesPerRadian;
    freq[2 + i] = f_copy[i];
  }
  // Phase and frequency rows must be complete by now, as both are handed over; the code of
  // wrap_phase becomes the result of the synthesis.
  return wrap_phase(phase, freq, kWrapThreshold);
}

// Only the number of points is compared. The responses are paired by index and the output takes
// f1, so both rows must describe the same frequencies.
int check_pair(double* g1, double* p1, double* f1, double* g2, double* p2, double* f2, int* n) {
  int n1 = 0;
  int n2 = 0;
  if (const int rc = check_rows({g1, p1, f1}, &n1)) return rc;
  if (const int rc = check_rows({g2, p2, f2}, &n2)) return rc;
  if (n1 != n2) return 4;
  *n = n1;
  return 0;
}

// The complex product adds dB and degrees: 6 dB at -30 and 4 dB at -60 degrees give 10 dB at -90
// degrees.
int series(double* gain, double* phase, double* freq, double* g1, double* p1, double* f1, double* g2,
           double* p2, double* f2) {
  int n = 0;
  if (const int rc = check_pair(g1, p1, f1, g2, p2, f2, &n)) return rc;
  std::vector<Complex> h = to_complex(g1, p1, n);
  const std::vector<Complex> h2 = to_complex(g2, p2, n);
  for (int i = 0; i < n; ++i) h[i] *= h2[i];
  return write_split(h, f1, gain, phase, freq);
}

// Computes G1 / (1 - e G1 G2), so e = -1 is negative feedback: with G1 = G2 = 1 the result is 1/2,
// about -6.02 dB. The value of e multiplies the loop gain and is not reduced to its sign.
int feedback(double* gain, double* phase, double* freq, double* g1, double* p1, double* f1,
             double* g2, double* p2, double* f2, int e) {
  int n = 0;
  if (const int rc = check_pair(g1, p1, f1, g2, p2, f2, &n)) return rc;
  if (e == 0) return 11;
  std::vector<Complex> h = to_complex(g1, p1, n);
  const std::vector<Complex> h2 = to_complex(g2, p2, n);
  for (int i = 0; i < n; ++i) {
    const Complex den = 1.0 - static_cast<double>(e) * h[i] * h2[i];
    double re = 0.0;
    double im = 0.0;
    // A division that fails at one point ends the whole synthesis, before any output is written.
    if (!complex_div(h[i].real(), h[i].imag(), den.real(), den.imag(), &re, &im)) return 12;
    h[i] = {re, im};
  }
  return write_split(h, f1, gain, phase, freq);
}

// Three [1, n] rows for one split response.
struct Split {
  // Each row has room for the two header values and n elements; the header values are filled in by
  // the routine that writes the row.
  explicit Split(int n) : g(2 + n), p(2 + n), f(2 + n) {}
  Buffer g;
  Buffer p;
  Buffer f;
};

// The response of a discrete transfer function at the plant's frequencies, split.
int discrete_split(Buffer num, Buffer den, double* f, double T, int n, Split* out) {
  // dbode2 fills one 3 x n buffer, which divide_freq then splits into the separate rows that
  // series and feedback take.
  Buffer bode_result(2 + 3 * static_cast<std::size_t>(n));
  if (const int rc = dbode2(bode_result.data(), num.data(), den.data(), f, T)) return rc;
  return divide_freq(bode_result.data(), out->g.data(), out->p.data(), out->f.data());
}

int check_loop(double* g, double* p, double* f, double kv, double ti, double kx, double T, int* n) {
  for (const double v : {kv, ti, kx, T}) {
    // Written as a negated comparison so that NaN is refused as well. The parameters come before
    // the rows, so 11 wins over a shape error.
    if (!(v > 0.0)) return 11;
  }
  return check_rows({g, p, f}, n);
}

// L = K * P with the PI controller K of gain kv * kx and integral time ti (ms).
int open_loop(double* g, double* p, double* f, double kv, double ti, double kx, double T, int n,
              Split* out) {
  const double kp = kv * kx;
  Split k(n);
  // The controller is kp (1 + (1000 T / ti) z / (z - 1)) over the common denominator z - 1. The
  // factor 1000 brings T from seconds to the milliseconds of ti: T = 0.001 and ti = 10 give the
  // numerator kp * [1.1, -1].
  if (const int rc = discrete_split({1, 2, kp * (1.0 + 1000.0 * T / ti), -kp}, {1, 2, 1, -1}, f, T, n, &k)) {
    return rc;
  }
  return series(out->g.data(), out->p.data(), out->f.data(), k.g.data(), k.p.data(), k.f.data(), g,
                p, f);
}

}  // namespace

extern "C" {

int FreqRespSerialSynthesis(double* gain, double* phase, double* freq, double* g1, double* p1,
                            double* f1, double* g2, double* p2, double* f2) {
  return guarded([&] { return series(gain, phase, freq, g1, p1, f1, g2, p2, f2); });
}

int FreqRespFBSynthesis(double* gain, double* phase, double* freq, double* g1, double* p1,
                        double* f1, double* g2, double* p2, double* f2, int e) {
  return guarded([&] { return feedback(gain, phase, freq, g1, p1, f1, g2, p2, f2, e); });
}

int voloop(double* gain, double* phase, double* freq, double* g, double* p, double* f, double kv,
           double ti, double kx, double T) {
  int n = 0;
  // The check comes first because n sizes the work buffers.
  if (const int rc = check_loop(g, p, f, kv, ti, kx, T, &n)) return rc;
  return guarded([&] {
    Split l(n);
    if (const int rc = open_loop(g, p, f, kv, ti, kx, T, n, &l)) return rc;
    // The loop is built in l and copied, headers included, only on success, so a failing step
    // leaves the caller's rows untouched.
    std::copy(l.g.begin(), l.g.end(), gain);
    std::copy(l.p.begin(), l.p.end(), phase);
    std::copy(l.f.begin(), l.f.end(), freq);
    return 0;
  });
}

// The velocity closed loop L / (1 + L/z): the open loop is the forward path, and the return path
// is a delay of one sample.
int vcloop(double* gain, double* phase, double* freq, double* g, double* p, double* f, double kv,
           double ti, double kx, double T) {
  int n = 0;
  if (const int rc = check_loop(g, p, f, kv, ti, kx, T, &n)) return rc;
  return guarded([&] {
    Split l(n);
    if (const int rc = open_loop(g, p, f, kv, ti, kx, T, n, &l)) return rc;
    Split delay(n);
    // [0, 1] over [1, 0] is 1/z, with gain 0 dB and phase -wT, for example -90 degrees where wT is
    // pi/2.
    if (const int rc = discrete_split({1, 2, 0, 1}, {1, 2, 1, 0}, f, T, n, &delay)) return rc;
    return feedback(gain, phase, freq, l.g.data(), l.p.data(), l.f.data(), delay.g.data(),
                    delay.p.data(), delay.f.data(), -1);
  });
}

}  // extern "C"
