/*
 * Makes phase rows continuous in place and, for wrap_phase, brings them into a fixed band. One
 * pass compares each point with its already corrected neighbour and carries a running offset
 * onward. wrap_phase first checks that both buffers are rows of equal length, then moves the first
 * point, unwraps the row and folds the points below the threshold; points above it keep the last
 * offset.
 */
#include "phase.h"

#include "buffer.h"

namespace kvoservo {

namespace {

// A later shift moves every phase behind it, so the shift is carried along.
void unwrap(double* p, int n, bool both_tests) {
  double offset = 0.0;
  for (int i = 1; i < n; ++i) {
    double v = p[i] + offset;
    bool shifted = false;
    if (v - p[i - 1] > 180.0) {
      offset -= 360.0;
      v -= 360.0;
      shifted = true;
    }
    // Without both_tests, a point just moved down is not moved back up in the same step.
    if ((both_tests || !shifted) && v - p[i - 1] < -180.0) {
      offset += 360.0;
      v += 360.0;
    }
    p[i] = v;
  }
}

}  // namespace

void unwrap_phase(double* p, int n) { unwrap(p, n, true); }

int wrap_phase(double* phase, double* freq, double threshold) {
  Shape sp;
  Shape sf;
  if (const int rc = get_shape(phase, &sp)) return rc;
  if (sp.cls != kRow) return 10;
  if (const int rc = get_shape(freq, &sf)) return rc;
  if (sf.cls != kRow) return 10;
  if (sp.c != sf.c) return 4;
  const int n = sp.c;
  double* p = phase + 2;
  const double* f = freq + 2;
  double shift = 0.0;
  if (p[0] > 222.5) shift = -360.0;
  if (p[0] + shift < -222.5) shift += 360.0;
  for (int i = 0; i < n; ++i) p[i] += shift;
  unwrap(p, n, false);
  double offset = 0.0;
  for (int i = 0; i < n; ++i) {
    double v = p[i] + offset;
    if (f[i] < threshold) {
      if (v > 135.0) {
        offset -= 360.0;
        v -= 360.0;
      } else if (v < -225.0) {
        offset += 360.0;
        v += 360.0;
      }
    }
    p[i] = v;
  }
  return 0;
}

}  // namespace kvoservo
