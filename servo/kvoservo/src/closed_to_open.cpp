// ClosedToOpenLoop: the open loop behind a measured closed current loop,
// with the amplifier's fixed dead time taken out.

#include <cmath>
#include <complex>
#include <vector>

#include "buffer.h"
#include "guard.h"
#include "iloop.h"
#include "kvoservo/kvoservo.h"
#include "phase.h"

namespace kvoservo {

namespace {

// A complex row carries a negated class and a 1 x 1 buffer the scalar class, so both fail the kRow
// test with 10, as does a header get_shape refuses. *n is written only once all three lengths
// agree.
int check_rows(double* gain, double* phase, double* freq, int* n) {
  Shape sg;
  Shape sp;
  Shape sf;
  if (get_shape(gain, &sg) || sg.cls != kRow) return 10;
  if (get_shape(phase, &sp) || sp.cls != kRow) return 10;
  if (get_shape(freq, &sf) || sf.cls != kRow) return 10;
  if (sp.c != sg.c || sf.c != sg.c) return 4;
  *n = sg.c;
  return 0;
}

std::complex<double> from_bode(double db, double degrees) {
  return std::polar(std::pow(10.0, db / 20.0), degrees * kRadiansPerDegree);
}

// std::arg stays within 180 degrees either way, so neighbours differ by at most 360 and one shift
// per step is enough. The shift goes to the whole rest of the row, which keeps later differences
// intact: 170, -170, -160 becomes 170, 190, 200.
void wrap_open_loop_phase(std::vector<double>& p) {
  if (p.empty()) return;
  if (p[0] > 180.0) {
    for (double& v : p) v -= 360.0;
  }
  if (p[0] < -180.0) {
    for (double& v : p) v += 360.0;
  }
  for (std::size_t i = 1; i < p.size(); ++i) {
    const double jump = p[i] - p[i - 1];
    const double shift = jump > 180.0 ? -360.0 : (jump < -180.0 ? 360.0 : 0.0);
    if (shift == 0.0) continue;
    for (std::size_t k = i; k < p.size(); ++k) p[k] += shift;
  }
}

}  // namespace

int ClosedToOpenLoop(double* gain_out, double* phase_out, double* freq_out, double* gain, double* phase,
                     double* freq, double period, double tau, double c) {
  int n = 0;
  if (const int rc = check_rows(gain, phase, freq, &n)) return rc;
  // The negated comparisons also refuse NaN. Of c, only its side of 1 matters further down.
  if (!(period >= 0.0) || !(tau >= 0.0) || c == 0.0 || std::isnan(c)) return 11;
  return guarded([&] {
    Buffer delay(2 + 3 * static_cast<std::size_t>(n));
    Buffer num = {1, 2, 0, 1};
    Buffer den = {1, 2, 1, 0};
    // dbode2 takes its frequencies through a non-const pointer, so it gets the copy wc, while w
    // keeps the caller's row for freq_out.
    const Buffer w(freq, freq + 2 + n);
    Buffer wc = w;
    if (const int rc = dbode2(delay.data(), num.data(), den.data(), wc.data(), tau)) return rc;
    const double q = c < 1.0 ? -1.0 : 1.0;
    std::vector<double> g(n);
    std::vector<double> p(n);
    for (int i = 0; i < n; ++i) {
      const std::complex<double> d = from_bode(delay[2 + i], delay[2 + n + i]);
      const std::complex<double> x = from_bode(gain[2 + i], phase[2 + i]) / d;
      // For c below 1, q is -1 and a closed loop x = L/(1 + L) is solved as L = x/(1 - x): x = 0.5
      // gives L = 1, or 0 dB. Otherwise the result is x/(1 + x).
      const std::complex<double> loop = 1.0 + q * x;
      if (loop == 0.0) return 13;
      const std::complex<double> open = x / loop;
      g[i] = 20.0 * std::log10(std::abs(open));
      p[i] = std::arg(open) * kDegreesPerRadian;
    }
    wrap_open_loop_phase(p);
    // Outputs are written only after every point has succeeded, so a return of 13 leaves them
    // untouched and they may share memory with the input rows.
    write_header(gain_out, 1, n, 1);
    write_header(phase_out, 1, n, 1);
    write_header(freq_out, 1, n, 1);
    std::copy(g.begin(), g.end(), gain_out + 2);
    std::copy(p.begin(), p.end(), phase_out + 2);
    std::copy(w.begin() + 2, w.end(), freq_out + 2);
    return 0;
  });
}

}  // namespace kvoservo
