// Frequency responses of state-space models: the complex response at given
// points and the Bode responses of a continuous and a discrete model.

#include <cmath>
#include <complex>
#include <vector>

#include "buffer.h"
#include "guard.h"
#include "kvoservo/kvoservo.h"
#include "linalg.h"
#include "phase.h"
#include "resonance.h"
#include "state_space.h"

namespace kvoservo {

namespace {

using Points = std::vector<std::complex<double>>;

// C (p I - A)^-1 B + D at every point.
int response_at(const Model& m, const Points& points, Points* h) {
  const int n = m.A.r;
  h->assign(points.size(), m.D.Re(0, 0));
  if (n == 0) return 0;
  for (std::size_t k = 0; k < points.size(); ++k) {
    Mat shifted(n, n, true);
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) shifted.Re(i, j) = -m.A.Re(i, j);
      shifted.Re(i, i) += points[k].real();
      shifted.Im(i, i) = points[k].imag();
    }
    Mat inverse;
    if (invert(shifted, &inverse)) return 5;
    const Mat x = mat_mul(mat_mul(m.C, inverse), m.B);
    (*h)[k] += x.At(0, 0);
  }
  return 0;
}

// The evaluation points of a row w: j w (continuous) or e^(j w T) (discrete)
// for a real w; a complex w holds the points themselves.
Points points_of(const double* w, const Shape& sw, bool discrete, double T) {
  const int m = sw.c;
  Points points(m);
  for (int k = 0; k < m; ++k) {
    if (sw.kind < 0) {
      points[k] = {w[2 + k], w[2 + m + k]};
    } else if (discrete) {
      points[k] = {std::cos(T * w[2 + k]), std::sin(T * w[2 + k])};
    } else {
      points[k] = {0.0, w[2 + k]};
    }
  }
  return points;
}

// The Bode rows of a model at the points of w: [1, m] buffers of the gain in
// dB, the unwrapped phase in degrees and the frequencies (w's real parts).
struct BodeRows {
  Buffer gain, phase, freq;
};

int bode_rows(double* A, double* B, double* C, double* D, double* w, bool discrete, double T,
              BodeRows* rows) {
  int n = 0;
  if (const int rc = check_ss(A, B, C, D, 4, &n)) return rc;
  if (discrete && !(T > 0.0)) return 11;
  Shape sw;
  if (get_shape(w, &sw) || (sw.cls != kRow && sw.cls != -kRow)) return 10;
  const int m = sw.c;
  Points h;
  if (const int rc = response_at(read_model(A, B, C, D), points_of(w, sw, discrete, T), &h)) return rc;
  for (Buffer* row : {&rows->gain, &rows->phase, &rows->freq}) {
    row->assign(2 + static_cast<std::size_t>(m), 0.0);
    write_header(row->data(), 1, m, 1);
  }
  for (int k = 0; k < m; ++k) {
    rows->gain[2 + k] = 20.0 * std::log10(complex_abs(h[k].real(), h[k].imag()));
    rows->phase[2 + k] = complex_arg(h[k].real(), h[k].imag()) * kDegreesPerRadian;
    rows->freq[2 + k] = w[2 + k];
  }
  unwrap_phase(rows->phase.data() + 2, m);
  return 0;
}

void write_bode(const BodeRows& rows, double* out) {
  const std::size_t m = rows.gain.size() - 2;
  write_header(out, 3, static_cast<int>(m), 1);
  std::copy(rows.gain.begin() + 2, rows.gain.end(), out + 2);
  std::copy(rows.phase.begin() + 2, rows.phase.end(), out + 2 + m);
  std::copy(rows.freq.begin() + 2, rows.freq.end(), out + 2 + 2 * m);
}

int continuous_bode(double* out, double* A, double* B, double* C, double* D, double* w) {
  BodeRows rows;
  if (const int rc = bode_rows(A, B, C, D, w, false, 0.0, &rows)) return rc;
  write_bode(rows, out);
  return 0;
}

int discrete_bode(double* out, double* A, double* B, double* C, double* D, double T, double* w) {
  BodeRows rows;
  if (const int rc = bode_rows(A, B, C, D, w, true, T, &rows)) return rc;
  const double limit = 0.25 / T;  // half the Nyquist frequency, in Hz
  if (const int rc = CorrectResonancePhase(rows.gain.data(), rows.phase.data(), rows.freq.data(), limit)) {
    return rc;
  }
  write_bode(rows, out);
  return 0;
}

}  // namespace

int ss_freqresp(double* out, double* A, double* B, double* C, double* D, double* points) {
  return guarded([&] {
    int n = 0;
    if (const int rc = check_ss(A, B, C, D, 4, &n)) return rc;
    Shape sp;
    if (get_shape(points, &sp) || sp.cls != -kRow) return 10;
    Points h;
    if (const int rc = response_at(read_model(A, B, C, D), points_of(points, sp, false, 0.0), &h)) return rc;
    const std::size_t m = h.size();
    write_header(out, 1, static_cast<int>(m), -1);
    for (std::size_t k = 0; k < m; ++k) {
      out[2 + k] = h[k].real();
      out[2 + m + k] = h[k].imag();
    }
    return 0;
  });
}

}  // namespace kvoservo

using namespace kvoservo;

extern "C" {

int ss_bode(double* out, double* A, double* B, double* C, double* D, double* w) {
  return guarded([&] { return continuous_bode(out, A, B, C, D, w); });
}

int ss_dbode(double* out, double* A, double* B, double* C, double* D, double T, double* w) {
  return guarded([&] { return discrete_bode(out, A, B, C, D, T, w); });
}

}  // extern "C"
