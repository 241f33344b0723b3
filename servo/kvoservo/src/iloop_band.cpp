// EstimateRecordBand: the single-rate estimate of one current-loop record
// and its weighted seam ramp.

#include <algorithm>
#include <cmath>

#include "estimate.h"
#include "guard.h"
#include "iloop.h"
#include "kvoservo/kvoservo.h"

namespace kvoservo {

namespace {

// Estimates one record's response and joins it to the rows left by faster records. seam_steps
// measures the offset at the seam and ramp spreads it to both sides, so the curves meet halfway.
// The gain and phase rows and the seam record persist between calls, so kind 0 must come before
// kinds 1 and 2.
constexpr double kLargeStep = 5.0;  // dB; a step this large counts half as much

// Half the weighted mean step (previous - new) at positions s and s + 1,
// weighted by the size of the gain step.
void seam_steps(const double* gain, const double* phase, const Buffer& g, const Buffer& p, int s, double* hg,
                double* hp) {
  *hg = 0.0;
  *hp = 0.0;
  // Gain steps of 6 and 2 dB give 0.25 * 6 + 0.5 * 2 = 2.5, halved to 1.25. The phase step takes
  // its weight from the gain step.
  for (const int pos : {s, s + 1}) {
    const double dg = gain[pos] - g[pos];
    const double weight = std::fabs(dg) >= kLargeStep ? 0.25 : 0.5;
    *hg += weight * dg;
    *hp += weight * (phase[pos] - p[pos]);
  }
  *hg /= 2.0;
  *hp /= 2.0;
}

void ramp(double* out, const Buffer& fresh, double h, int t, int s, int a) {
  for (int pos = s + 1; pos <= a; ++pos) {
    // The share falls from 1 at s + 1 to 0 at a; the special case avoids 0 / 0.
    const double share = a == s + 1 ? 1.0 : static_cast<double>(a - pos) / (a - s - 1);
    out[pos] -= h * share;
  }
  for (int pos = t; pos <= s; ++pos) {
    const double share = s == t ? 1.0 : static_cast<double>(pos - t) / (s - t);
    // With old values of 4 and fresh ones of 2, h is 1 and both sides reach 3 at the seam.
    out[pos] = fresh[pos] + h * share;
  }
}

}  // namespace

int EstimateRecordBand(double* gain, double* phase, double* freq, double* u, double* y, int order, SeamRecord* seam,
                       int n, double T, int kind) {
  return guarded([&] {
    gain[0] = phase[0] = freq[0];
    gain[1] = phase[1] = freq[1];
    if (kind < 0 || kind > 2 || !(T > 0.0)) return 11;
    const int last = n + 1;
    const int s = seam->fields[2];
    const int a = std::min(seam->fields[3], last);
    if (s > last || s < 2 || (kind != 0 && s + 1 > last)) return 11;
    int t = 2;
    while (t <= last && freq[t] < M_PI / (8.0 * T)) ++t;
    if (kind == 2) t = 2;

    Buffer g;
    Buffer p;
    if (const int rc = estimate_response(y, u, order, T, freq, 1.0 / (4.0 * T), &g, &p)) return rc;
    if (kind == 0) {
      std::copy(g.begin() + 2, g.begin() + s + 1, gain + 2);
      std::copy(p.begin() + 2, p.begin() + s + 1, phase + 2);
    } else {
      double hg = 0.0;
      double hp = 0.0;
      // Measure before the copies and ramps below, which overwrite the old values at the seam.
      seam_steps(gain, phase, g, p, s, &hg, &hp);
      std::copy(g.begin() + 2, g.begin() + std::max(t, 2), gain + 2);
      std::copy(p.begin() + 2, p.begin() + std::max(t, 2), phase + 2);
      ramp(gain, g, hg, t, s, a);
      ramp(phase, p, hp, t, s, a);
    }
    // The next seam is the last position below this ramp. If t is 2 it becomes 1, and the next
    // call returns 11.
    if (kind != 2) seam->fields[2] = t - 1;
    seam->fields[3] = s;
    return 0;
  });
}

}  // namespace kvoservo
