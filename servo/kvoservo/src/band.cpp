// Work on a split response: a frequency band, the stability margins, and the
// statistics of a stretch of samples.

#include <cmath>

#include "buffer.h"
#include "guard.h"
#include "kvoservo/kvoservo.h"

using namespace kvoservo;

namespace {

// Keeps the smallest value offered together with its frequency. On a tie the earlier offer stays,
// so the lower index wins.
struct Margin {
  double frequency = 0.0;
  double value = 0.0;
  bool found = false;
  void Offer(double f, double v) {
    if (found && !(v < value)) return;
    frequency = f;
    value = v;
    found = true;
  }
};

// Writes the row [1, 2, frequency, value]. Without a crossing both numbers are the defaults 0.0,
// and the found flag is not passed on.
void write_margin(const Margin& m, double* record) {
  record[0] = 1.0;
  record[1] = 2.0;
  record[2] = m.frequency;
  record[3] = m.value;
}

}  // namespace

extern "C" {

int axis(double* gain, double* phase, double* freq, double* g, double* p, double* f, double fmin,
         double fmax, double lo, double hi) {
  int n = 0;
  if (const int rc = check_rows({g, p, f}, &n)) return rc;
  if (fmin >= fmax) return 100;
  if (fmin < lo) return 101;
  if (fmax > hi) return 102;
  // The limits come in Hz while the frequency row is in rad/s, so they are converted once here.
  const double wmin = 2.0 * M_PI * fmin;
  const double wmax = 2.0 * M_PI * fmax;
  int count = 0;
  // Points move only toward the front, so outputs may share the inputs' buffers.
  for (int i = 0; i < n; ++i) {
    const double w = f[2 + i];
    if (w < wmin || w > wmax) continue;
    const double gi = g[2 + i];
    const double pi = p[2 + i];
    gain[2 + count] = gi;
    phase[2 + count] = pi;
    freq[2 + count] = w;
    ++count;
  }
  // Headers go last, when the count is known. A band that holds no point still returns 0, with the
  // header [1, 0], which check_rows would answer with 10.
  for (double* out : {gain, phase, freq}) write_header(out, 1, count, 1);
  return 0;
}

int margin2(double* gm, double* pm, double* g, double* p, double* f) {
  int n = 0;
  if (const int rc = check_rows({g, p, f}, &n)) return rc;
  Margin gain_margin;
  Margin phase_margin;
  for (int i = 0; i + 1 < n; ++i) {
    // Both margins are read at the sample before the crossing, without interpolation. Gains of 2
    // then -1 dB with a phase of -130 at the first give a phase margin of 50 degrees; phases of
    // -170 then -190 with a gain of -8 dB at the first give a gain margin of 8 dB.
    if (g[2 + i] >= 0.0 && g[3 + i] < 0.0) phase_margin.Offer(f[2 + i], p[2 + i] + 180.0);
    if (p[2 + i] >= -180.0 && p[3 + i] < -180.0) gain_margin.Offer(f[2 + i], -g[2 + i]);
  }
  write_margin(gain_margin, gm);
  write_margin(phase_margin, pm);
  return 0;
}

// start and end are both inclusive and limit is the highest index allowed for end, so start = 2
// and end = 4 cover three samples and start = end is a valid stretch of one.
int CursorData(const double* data, int start, int end, int limit, double* max, double* min,
               double* rms) {
  // A negative start would read before the caller's array.
  if (start < 0 || start > end || end > limit) return 13;
  double hi = data[start];
  double lo = data[start];
  double sum = 0.0;
  for (int i = start; i <= end; ++i) {
    if (hi < data[i]) hi = data[i];
    if (lo > data[i]) lo = data[i];
    sum += data[i] * data[i];
  }
  *max = hi;
  *min = lo;
  *rms = std::sqrt(sum / (static_cast<double>(end) - start + 1.0));
  return 0;
}

}  // extern "C"
