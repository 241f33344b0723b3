// Bode responses: bode, bode2, dbode, dbode2.

#include "bode.h"

#include <cmath>

#include "buffer.h"
#include "guard.h"
#include "kvoservo/kvoservo.h"
#include "phase.h"

namespace kvoservo {

// Evaluates num/den at all points in one rationalval call, then converts to dB and unwrapped
// degrees. out is written only after every step has succeeded, so an error code leaves it
// untouched.
int bode_at(double* out, double* num, double* den, const double* w, int n, bool discrete, double T) {
  Buffer points(2 + 2 * static_cast<std::size_t>(n));
  // Kind -1 marks a complex row: n real parts, then n imaginary parts starting at 2 + n.
  write_header(points.data(), 1, n, -1);
  for (int i = 0; i < n; ++i) {
    points[2 + i] = discrete ? std::cos(w[i] * T) : 0.0;
    points[2 + n + i] = discrete ? std::sin(w[i] * T) : w[i];
  }
  Buffer h(2 + 2 * static_cast<std::size_t>(n));
  if (const int rc = rationalval(h.data(), num, den, points.data())) return rc;
  const auto magnitude = mat_abs(h.data());
  const auto angle = mat_arg(h.data());
  if (!magnitude || !angle) return 12;
  Buffer row(n);
  for (int i = 0; i < n; ++i) row[i] = (*angle)[2 + i] * kDegreesPerRadian;
  // The angles come from atan2 and lie between -180 and 180 degrees, so they must be unwrapped as
  // a whole row before being stored.
  unwrap_phase(row.data(), n);
  write_header(out, 3, n, 1);
  // w is still read while out is being filled, so it must not point into out. A gain of exactly
  // zero is stored as minus infinity.
  for (int i = 0; i < n; ++i) {
    out[2 + i] = 20.0 * std::log10((*magnitude)[2 + i]);
    out[2 + n + i] = row[i];
    out[2 + 2 * static_cast<std::size_t>(n) + i] = w[i];
  }
  return 0;
}

}  // namespace kvoservo

using namespace kvoservo;

namespace {

int bode_on_grid(double* out, double* num, double* den, double lo, double hi, int n, bool discrete,
                 double T) {
  // At least two elements are reserved, which also keeps a negative n from turning into a huge
  // size; logspace gets to judge n before bode_at uses it.
  Buffer grid(2 + static_cast<std::size_t>(n > 2 ? n : 2));
  if (const int rc = logspace(grid.data(), lo, hi, n)) return rc;
  return bode_at(out, num, den, grid.data() + 2, n, discrete, T);
}

// get_vector may turn a column header into a row header in the caller's w. The kind is not used
// further, so only the real parts of a complex w count as frequencies.
int bode_on_row(double* out, double* num, double* den, double* w, bool discrete, double T) {
  int n = 0;
  int kind = 1;
  if (const int rc = get_vector(w, &n, &kind)) return rc;
  const Buffer copy_of_w(w + 2, w + 2 + n);  // out may be the caller's w
  return bode_at(out, num, den, copy_of_w.data(), n, discrete, T);
}

}  // namespace

extern "C" {

int bode(double* out, double* num, double* den, double lo, double hi, int n) {
  return guarded([&] { return bode_on_grid(out, num, den, lo, hi, n, false, 0.0); });
}

int bode2(double* out, double* num, double* den, double* w) {
  return guarded([&] { return bode_on_row(out, num, den, w, false, 0.0); });
}

int dbode(double* out, double* num, double* den, double lo, double hi, int n, double T) {
  if (lo > hi) std::swap(lo, hi);
  // lo and hi are exponents of ten, so the Nyquist frequency pi/T is compared as a logarithm: T =
  // 0.001 gives 3141.6 rad/s, or about 3.497. A grid reaching beyond it is cut there, and one
  // lying wholly above it is refused with 13. The swap above ensures that hi is the upper end.
  const double nyquist = std::log10(M_PI / T);
  if (hi > nyquist) {
    if (lo > nyquist) return 13;
    hi = nyquist;
  }
  return guarded([&] { return bode_on_grid(out, num, den, lo, hi, n, true, T); });
}

int dbode2(double* out, double* num, double* den, double* w, double T) {
  return guarded([&] { return bode_on_row(out, num, den, w, true, T); });
}

}  // extern "C"
