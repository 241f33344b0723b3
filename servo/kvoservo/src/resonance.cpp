// Resonance pairs of a gain curve, the choice of the pair an analyser
// reports, the phase correction around each pair, and ReAnalyzData.

#include "resonance.h"

#include <cmath>
#include <vector>

#include "buffer.h"
#include "guard.h"
#include "kvoservo/kvoservo.h"

namespace kvoservo {

namespace {

// Hz per rad/s, times the 1.2 by which a found resonance raises the limit.
constexpr double kRaisedLimitPerRadian = 0.19098593171027442;
constexpr double kMinPairDepth = 2.0;   // dB from dip to peak
constexpr double kMinPairRatio = 1.01;  // peak frequency over dip frequency
constexpr double kDeepPair = 10.0;      // dB that makes a pair the reported one

struct Pair {
  int anti = 0;  // data indexes, without the header
  int res = 0;
};

// The dips and peaks met by a scan; a peak counts only while a dip is open.
struct Scan {
  Scan(const double* gain, const double* freq) : g(gain), f(freq) {}

  const double* g;
  const double* f;
  bool open = false;
  std::vector<int> anti;
  std::vector<int> res;

  int Visit(int i) {
    if (g[i - 1] >= g[i] && g[i] < g[i + 1]) {
      if (static_cast<int>(anti.size()) == kMaxPairs) return 200;
      anti.push_back(i);
      open = true;
      return 0;
    }
    if (open && g[i - 1] <= g[i] && g[i] > g[i + 1]) {
      if (static_cast<int>(res.size()) == kMaxPairs) return 200;
      res.push_back(i);
      open = false;
    }
    return 0;
  }

  // The pairs deep and wide enough to count; 4 when dips and peaks do not pair up.
  int Keep(std::vector<Pair>* pairs) {
    if (open) anti.pop_back();
    if (anti.size() != res.size()) return 4;
    pairs->clear();
    for (std::size_t k = 0; k < anti.size(); ++k) {
      const int a = anti[k];
      const int r = res[k];
      if (g[r] - g[a] > kMinPairDepth && f[r] / f[a] > kMinPairRatio) pairs->push_back({a, r});
    }
    return 0;
  }
};

// A real buffer of one row (or empty); its element count in *n.
int check_one_row(double* b, int* n) {
  Shape s;
  if (const int rc = get_shape(b, &s)) return rc;
  if (s.cls != kEmpty && s.cls != kScalar && s.cls != kRow) return 10;
  *n = s.c;
  return 0;
}

int check_curve(double* gain, double* freq, int* n) {
  int nf = 0;
  if (const int rc = check_one_row(gain, n)) return rc;
  if (const int rc = check_one_row(freq, &nf)) return rc;
  return nf == *n ? 0 : 4;
}

// Every element up to 2*pi*limit, and past it while a pair is open.
int search_to_limit(const double* g, const double* f, int n, double* limit, std::vector<Pair>* pairs) {
  Scan scan(g, f);
  const double w_limit = 2.0 * M_PI * *limit;
  for (int i = 1; i <= n - 2; ++i) {
    if (f[i] > w_limit && !scan.open) break;
    if (const int rc = scan.Visit(i)) return rc;
  }
  if (const int rc = scan.Keep(pairs)) return rc;
  if (pairs->empty()) return 0;
  const double raised = f[pairs->back().res] * kRaisedLimitPerRadian;
  if (raised > *limit) *limit = raised;
  return 0;
}

// The elements from the first at or above 2*pi*lower; ends above 2*pi*upper
// once no pair is open.
int search_band(const double* g, const double* f, int n, double lower, double upper,
                std::vector<Pair>* pairs) {
  Scan scan(g, f);
  const double w_lower = 2.0 * M_PI * lower;
  const double w_upper = 2.0 * M_PI * upper;
  int i = 1;
  while (i <= n - 2 && f[i] < w_lower) ++i;
  for (; i <= n - 2; ++i) {
    if (f[i] > w_upper && !scan.open) break;
    if (const int rc = scan.Visit(i)) return rc;
  }
  return scan.Keep(pairs);
}

void write_list(double* list, const std::vector<Pair>& pairs, bool resonance, const double* f) {
  if (pairs.empty()) {
    write_header(list, 0, 0, 1);
    return;
  }
  const int m = static_cast<int>(pairs.size());
  write_header(list, 1, m, 1);
  for (int k = 0; k < m; ++k) {
    const int i = resonance ? pairs[k].res : pairs[k].anti;
    list[2 + k] = f == nullptr ? static_cast<double>(i + 2) : f[i];
  }
}

void write_lists(double* res_pos, double* res_freq, double* anti_pos, double* anti_freq,
                 const std::vector<Pair>& pairs, const double* f) {
  write_list(res_pos, pairs, true, nullptr);
  write_list(res_freq, pairs, true, f);
  write_list(anti_pos, pairs, false, nullptr);
  write_list(anti_freq, pairs, false, f);
}

// One pair: that one; several: the first more than 10 dB deep, else the first.
void choose(const std::vector<Pair>& pairs, const double* g, const double* f, double* res, double* anti) {
  if (pairs.empty()) return;
  const Pair* chosen = &pairs.front();
  if (pairs.size() > 1) {
    for (const Pair& p : pairs) {
      if (std::fabs(g[p.anti] - g[p.res]) > kDeepPair) {
        chosen = &p;
        break;
      }
    }
  }
  *res = f[chosen->res];
  *anti = f[chosen->anti];
}

// Without a pair the phase stays as it is, the final shift included.
void correct_phase(const std::vector<Pair>& pairs, double* p, int n) {
  if (pairs.empty()) return;
  for (const Pair& pair : pairs) {
    const double reference = pair.anti >= 5 ? p[pair.anti - 5] : p[pair.anti];
    if (!(reference - p[pair.res] > 180.0)) continue;
    for (int k = pair.anti; k < n; ++k) p[k] += 360.0;
  }
  for (int k = 0; k < n; ++k) {
    if (p[k] > 135.0) p[k] -= 360.0;
  }
}

}  // namespace

int FindResonancePairs(double* res_pos, double* res_freq, double* anti_pos, double* anti_freq,
                       double* limit, double* gain, double* freq) {
  return guarded([&] {
    int n = 0;
    if (const int rc = check_curve(gain, freq, &n)) return rc;
    std::vector<Pair> pairs;
    if (const int rc = search_to_limit(gain + 2, freq + 2, n, limit, &pairs)) return rc;
    write_lists(res_pos, res_freq, anti_pos, anti_freq, pairs, freq + 2);
    return 0;
  });
}

int FindResonancePairsInRange(double* res_pos, double* res_freq, double* anti_pos, double* anti_freq,
                              double lower, double upper, double* gain, double* freq) {
  return guarded([&] {
    int n = 0;
    if (const int rc = check_rows({gain, freq}, &n)) return rc;
    if (lower > upper) return 13;
    std::vector<Pair> pairs;
    if (const int rc = search_band(gain + 2, freq + 2, n, lower, upper, &pairs)) return rc;
    write_lists(res_pos, res_freq, anti_pos, anti_freq, pairs, freq + 2);
    return 0;
  });
}

int PickResonance(double* res, double* anti, double* response) {
  Shape s;
  if (const int rc = get_shape(response, &s)) return rc;
  if (s.cls != kGeneral) return 10;
  if (s.r != 3) return 4;
  *res = 0.0;
  *anti = 0.0;
  if (s.c == 0) return 0;  // [3, 0]: no points, no pair
  return guarded([&] {
    const int n = s.c;
    const double* g = response + 2;
    const double* f = response + 2 + 2 * static_cast<std::size_t>(n);
    double limit = f[n - 1];  // read as Hz, so the scan covers every element
    std::vector<Pair> pairs;
    if (const int rc = search_to_limit(g, f, n, &limit, &pairs)) return rc;
    choose(pairs, g, f, res, anti);
    return 0;
  });
}

int CorrectResonancePhase(double* gain, double* phase, double* freq, double limit) {
  return guarded([&] {
    int n = 0;
    int np = 0;
    if (const int rc = check_curve(gain, freq, &n)) return rc;
    if (const int rc = check_one_row(phase, &np)) return rc;
    if (np != n) return 4;
    std::vector<Pair> pairs;
    if (const int rc = search_to_limit(gain + 2, freq + 2, n, &limit, &pairs)) return rc;
    correct_phase(pairs, phase + 2, n);
    return 0;
  });
}

}  // namespace kvoservo

using namespace kvoservo;

extern "C" {

int ReAnalyzData(double* res, double* anti, double* gain, double* freq, double lower, double upper) {
  int n = 0;
  if (const int rc = check_rows({gain, freq}, &n)) return rc;
  *res = 0.0;
  *anti = 0.0;
  if (lower > upper) return 13;
  return guarded([&] {
    std::vector<Pair> pairs;
    if (const int rc = search_band(gain + 2, freq + 2, n, lower, upper, &pairs)) return rc;
    choose(pairs, gain + 2, freq + 2, res, anti);
    return 0;
  });
}

}  // extern "C"
