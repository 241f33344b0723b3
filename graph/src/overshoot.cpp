// Overshoot analysis: the reference is cut into excursions of alternating
// sign; for each, the peak overshoot of the response while the reference
// holds near its extreme, and the undershoot after it returns.

#include <algorithm>

#include "CURVCALC32/curvcalc.h"
#include "period.h"

using namespace curvcalc;

namespace {

constexpr _stOvershootParam kDefaults = {0.0, 0.3, 0.5};
constexpr _stOvershootHalf kUnset = {0.0, -1.0, 0.0, -1.0};

struct Curves {
  const double* ref;
  const double* resp;
  int n;
  double hi;  // extremes of the reference
  double lo;
  double ts;  // period in s
  _stOvershootParam param;
};

// "Beyond" a level in the excursion's direction.
bool Beyond(double value, double level, int dir) { return dir > 0 ? value > level : value < level; }

struct Excursion {
  bool ok = false;
  int next = 0;  // start of the following excursion, 0 when none
};

Excursion Analyse(const Curves& c, int dir, int start, _stOvershootHalf* half) {
  const double* ref = c.ref;
  const int n = c.n;
  Excursion result;

  // End: the reference back at zero or past it.
  int e = start;
  while (e < n && !(dir > 0 ? ref[e] <= 0.0 : ref[e] >= 0.0)) ++e;
  const double opposite = dir > 0 ? 0.05 * c.lo : 0.05 * c.hi;
  if (e >= n || (dir > 0 ? ref[e] <= opposite : ref[e] >= opposite)) {
    half->peakTime = -2.0;
    half->overshoot = -2.0;
    return result;
  }
  if (start >= e) return result;

  // Marks: first and last beyond 95% of the extreme, last beyond 5%.
  double extreme = ref[start];
  for (int i = start; i <= e; ++i) extreme = dir > 0 ? std::max(extreme, ref[i]) : std::min(extreme, ref[i]);
  int k1 = 0, k2 = 0, k3 = 0;
  for (int i = start; i <= e; ++i) {
    if (Beyond(ref[i], 0.95 * extreme, dir)) {
      if (k1 == 0) k1 = i;
      k2 = i;
    }
    if (Beyond(ref[i], 0.05 * extreme, dir)) k3 = i;
  }
  if (k1 == 0 || k2 == 0 || k3 == 0) return result;

  // The following excursion: the first point beyond 5% of either extreme.
  int h = e;
  while (h < n && !(ref[h] > 0.05 * c.hi || ref[h] < 0.05 * c.lo)) ++h;
  if (h < n && Beyond(ref[h], dir > 0 ? 0.05 * c.hi : 0.05 * c.lo, dir)) {
    half->peakTime = -2.0;
    half->overshoot = -2.0;
    return result;
  }
  const bool hasNext = h < n;
  if (!hasNext) h = n - 1;

  if ((k2 - k1) * c.ts >= c.param.holdTime) {
    const int m = (k1 + k2) / 2;
    int ip = k1;
    for (int i = k1; i <= m; ++i) {
      if (dir * c.resp[i] > dir * c.resp[ip]) ip = i;
    }
    double valley = dir * c.resp[ip];
    for (int i = ip; i <= m; ++i) valley = std::min(valley, dir * c.resp[i]);
    half->peakTime = ip * c.ts;
    half->overshoot = dir * c.resp[ip] - valley;
  } else {
    half->peakTime = -2.0;
    half->overshoot = -2.0;
  }

  if ((h - k3) * c.ts >= c.param.settleTime) {
    int iw = k3;
    for (int i = k3; i <= e; ++i) {
      if (dir * c.resp[i] < dir * c.resp[iw]) iw = i;
    }
    half->undershoot = std::max(-dir * c.resp[iw] - c.param.undershootAllowance, 0.0);
    half->undershootTime = iw * c.ts;
  } else {
    half->undershootTime = -2.0;
    half->undershoot = -2.0;
  }
  result.ok = true;
  result.next = hasNext ? h : 0;
  return result;
}

bool ValidParam(const _stOvershootParam& p) {
  return p.undershootAllowance >= 0.0 && p.holdTime >= 0.3 && p.settleTime >= 0.5;
}

// The first index after 0 beyond the level, or 0 when there is none.
int FirstBeyond(const double* ref, int n, double level, int dir) {
  for (int i = 1; i < n; ++i) {
    if (Beyond(ref[i], level, dir)) return i;
  }
  return 0;
}

}  // namespace

extern "C" {

int grphGetExtDataOvershootInfo(const double* ref, const double* resp, int n,
                                _stOvershootInfo* records, int recordCount,
                                const _stOvershootParam* param, double period) {
  if (!ref || !resp || !records || !(period >= kMinPeriod) || n < 0 || recordCount < 2) {
    return GRPH_BAD_ARGUMENT;
  }
  if (param && !ValidParam(*param)) return GRPH_BAD_ARGUMENT;
  for (int r = 0; r < recordCount; ++r) records[r] = {kUnset, kUnset};
  if (n == 0) return GRPH_BAD_ARGUMENT;

  Curves c{ref, resp, n, *std::max_element(ref, ref + n), *std::min_element(ref, ref + n),
           period / 1000.0, param ? *param : kDefaults};
  if (c.hi < 0.0 || c.lo > 0.0) return GRPH_BAD_ARGUMENT;

  const int a = FirstBeyond(ref, n, 0.05 * c.hi, +1);
  const int b = FirstBeyond(ref, n, 0.05 * c.lo, -1);
  if (a == 0 || b == 0) return GRPH_BAD_ARGUMENT;
  int dir = b < a ? -1 : +1;
  int start = b < a ? b : a;

  _stOvershootInfo* record = records;
  for (int u = 0; u < 2 * recordCount; ++u) {
    _stOvershootHalf* half = dir > 0 ? &record->positive : &record->negative;
    const Excursion x = Analyse(c, dir, start, half);
    if (!x.ok) return GRPH_BAD_ARGUMENT;
    if (x.next == 0) return GRPH_OK;
    if (u % 2 == 1) ++record;
    dir = -dir;
    start = x.next;
  }
  return GRPH_OK;
}

int grphGetOvershootInfo(const double* ref, const double* resp, int n, int ticks,
                         _stOvershootInfo* records, int recordCount, const _stOvershootParam* param) {
  if (!ValidTicks(ticks)) return GRPH_BAD_ARGUMENT;
  return grphGetExtDataOvershootInfo(ref, resp, n, records, recordCount, param, TickPeriod(ticks));
}

}  // extern "C"
