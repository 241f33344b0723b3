// QVRMD_FR and QVRMD_FR_iloop: the frequency bands one record fills, from
// ARX models at its own rate and at a half and a quarter rate, joined to
// the bands of a faster record by a seam blend.

#include <algorithm>
#include <cmath>

#include "estimate.h"
#include "guard.h"
#include "kvoservo/kvoservo.h"
#include "resonance.h"

namespace kvoservo {

namespace {

// Buffer positions (header counted) from..to inclusive.
struct Band {
  // The default range is empty, and loops over an empty band do nothing.
  int from = 0;
  int to = -1;
  bool empty() const { return from > to; }
};

// Clamping to 2..last keeps the header entries and the space past the row untouched, whatever the
// counts below produce.
Band band(int from, int to, int last) { return {std::max(from, 2), std::min(to, last)}; }

// On an ascending row the points below the threshold sit at positions 2 to count + 1, because of
// the two header entries. The count used as a position is therefore the last but one of them, if
// there are that many.
int count_below(const double* freq, int n, double threshold) {
  int count = 0;
  for (int i = 0; i < n; ++i) count += freq[2 + i] < threshold;
  return count;
}

void copy_band(double* gain, double* phase, const Buffer& g, const Buffer& p, Band b) {
  for (int pos = b.from; pos <= b.to; ++pos) {
    gain[pos] = g[pos];
    phase[pos] = p[pos];
  }
}

// The new band ramps up to half the mean step at the seam s; the previous
// values above it ramp that half back out over 18 positions.
void blend_row(double* out, const Buffer& fresh, Band b, int last) {
  const int s = b.to;
  // h is half the mean difference over the two seam positions and must be taken before the loops
  // overwrite out. With the old row 4 dB higher at both, h = 2: the new row rises by 2 at s and
  // the old one drops by 2 at s + 1.
  const double h = ((out[s - 1] - fresh[s - 1]) + (out[s] - fresh[s])) / 2.0 / 2.0;
  // The correction is the full h at s + 1 and reaches zero at s + 18.
  for (int pos = s + 1; pos <= std::min(s + 18, last); ++pos) out[pos] -= h * (s + 18 - pos) / 17.0;
  for (int pos = b.from; pos <= s; ++pos) {
    // A band of one point has no length to ramp over and takes the full h, which also avoids
    // dividing by zero.
    const double ramp = s == b.from ? 1.0 : static_cast<double>(pos - b.from) / (s - b.from);
    out[pos] = fresh[pos] + h * ramp;
  }
}

int check_row(double* freq, int n) {
  Size s;
  if (const int rc = get_size(freq, &s)) return rc;
  if (s.complex()) return 9;
  if (s.r != 1 || s.c != n) return 4;
  return 0;
}

// A band of a decimated record: filter, decimate, identify and evaluate.
int decimated_response(double* y, double* u, int factor, int order, double T, double* freq, double limit,
                       Buffer* g, Buffer* p) {
  const double* num = factor == 2 ? kHalfRateNum : kQuarterRateNum;
  const double* den = factor == 2 ? kHalfRateDen : kQuarterRateDen;
  Buffer yd;
  Buffer ud;
  if (const int rc = decimate(num, den, y, factor, &yd)) return rc;
  if (const int rc = decimate(num, den, u, factor, &ud)) return rc;
  // Decimation stretches the sampling period, so the model is evaluated with factor * T on the
  // unchanged frequency row.
  return estimate_response(yd.data(), ud.data(), order, factor * T, freq, limit, g, p);
}

}  // namespace

Buffer log_row(double lo, double hi, int n) {
  // Room for at least two points is reserved even when n is smaller.
  Buffer row(2 + static_cast<std::size_t>(std::max(n, 2)));
  logspace(row.data(), std::log10(lo), std::log10(hi), n);
  return row;
}

int estimate_response(double* y, double* u, int order, double T, double* freq, double limit, Buffer* gain,
                      Buffer* phase) {
  // Two rows of order + 1 coefficients follow the header; a negative order is sized as 0, so the
  // buffer stays valid until arx is called.
  const std::size_t width = 2 + 2 * static_cast<std::size_t>(std::max(order, 0) + 1);
  Buffer tf(width);
  if (const int rc = arx(tf.data(), y, u, order, order)) return rc;
  Buffer num(width);
  Buffer den(width);
  if (const int rc = divide_tf(tf.data(), num.data(), den.data())) return rc;
  const int n = static_cast<int>(freq[1]);
  Buffer response(2 + 3 * static_cast<std::size_t>(n));
  if (const int rc = dbode2(response.data(), num.data(), den.data(), freq, T)) return rc;
  gain->assign(2 + static_cast<std::size_t>(n), 0.0);
  phase->assign(2 + static_cast<std::size_t>(n), 0.0);
  Buffer w(2 + static_cast<std::size_t>(n));
  if (const int rc = divide_freq(response.data(), gain->data(), phase->data(), w.data())) return rc;
  return CorrectResonancePhase(gain->data(), phase->data(), w.data(), limit);
}

int estimate_bands(double* gain, double* phase, double* freq, double* u, double* y, const int* orders, int* seam,
                   int n, double T, int kind, bool whole_row) {
  if (const int rc = check_row(freq, n)) return rc;
  gain[0] = phase[0] = freq[0];
  gain[1] = phase[1] = freq[1];
  if (kind < 0 || kind > 2) return 11;
  const int s = *seam;
  const int last = n + 1;
  // The blend reads the two positions up to the seam.
  if (s > last || s < (kind == 0 ? 2 : 3) || !(T > 0.0)) return 11;
  // These limits lie at 1/16, 1/32 and 1/48 of the sampling frequency 2 pi / T and divide the row
  // among the three rates.
  const int i = count_below(freq, n, M_PI / (8.0 * T));
  const int j = count_below(freq, n, M_PI / (16.0 * T));
  const int k = count_below(freq, n, M_PI / (24.0 * T));

  Buffer g;
  Buffer p;
  // The undecimated model fills the row from two positions below the first limit up to the seam
  // the faster record left.
  const Band full = band(i, s, last);
  if (const int rc = estimate_response(y, u, orders[2], T, freq, 1.0 / (4.0 * T), &g, &p)) return rc;
  if (!full.empty()) {
    if (kind == 0) {
      copy_band(gain, phase, g, p, full);
    } else {
      blend_row(gain, g, full, last);
      blend_row(phase, p, full, last);
    }
  }

  // The slowest record, kind 2, has no quarter-rate band, so its half-rate band runs down to the
  // start of the row and the seam stays as it was.
  const Band half = kind == 2 ? band(2, i - 1, last) : band(j, i - 1, last);
  if (const int rc = decimated_response(y, u, 2, orders[3], T, freq, 1.0 / (8.0 * T), &g, &p)) return rc;
  if (!half.empty()) copy_band(gain, phase, g, p, half);
  if (kind == 2) return 0;

  // Starting at k - 2 leaves valid values at k - 2 and k - 1, the two positions that the next
  // record's blend reads once the seam is set to k - 1.
  const Band quarter = whole_row ? band(2, j - 1, last) : band(k - 2, j - 1, last);
  if (const int rc = decimated_response(y, u, 4, orders[4], T, freq, 1.0 / (16.0 * T), &g, &p)) return rc;
  if (!quarter.empty()) copy_band(gain, phase, g, p, quarter);
  *seam = k - 1;
  return 0;
}

}  // namespace kvoservo

using namespace kvoservo;

extern "C" {

int QVRMD_FR(double* gain, double* phase, double* freq, double* u, double* y, int* orders, int* seam, int n,
             double T, int kind) {
  return guarded([&] { return estimate_bands(gain, phase, freq, u, y, orders, seam, n, T, kind, false); });
}

int QVRMD_FR_iloop(double* gain, double* phase, double* freq, double* u, double* y, int* orders, int* seam, int n,
                   double T, int kind) {
  return guarded([&] { return estimate_bands(gain, phase, freq, u, y, orders, seam, n, T, kind, true); });
}

}  // extern "C"
