// Evaluation of a frequency response: values at level crossings, gain
// margins at the -180 degree crossings, phase margins at the 0 dB crossings
// and the vibration peaks of the gain curve.

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "ServoLink/ServoLink.h"

namespace {

constexpr int kListSize = 1200;
constexpr double kTinyStep = 1e-16;

template <typename List>
void Clear(List* list) {
  std::memset(list, 0, sizeof(*list));
}

template <typename List, typename T>
void Append(List* list, T value) {
  if (list->count >= kListSize) return;  // the first 1200 results are kept
  list->values[list->count++] = value;
}

// The exchange sort of the results: each position takes, in turn, every
// later value smaller than the one it holds; the companion lists move along.
void SortAscending(double* keys, int count, double* a = nullptr, double* b = nullptr) {
  for (int i = 0; i < count; ++i) {
    for (int j = i + 1; j < count; ++j) {
      if (keys[j] >= keys[i]) continue;
      std::swap(keys[i], keys[j]);
      if (a) std::swap(a[i], a[j]);
      if (b) std::swap(b[i], b[j]);
    }
  }
}

// Rows of a list as a matrix; the matrix stays empty when the list is.
void FillRows(CMatrix* out, const _DOUBLELIST* const* lists, int rows) {
  const int count = lists[0]->count;
  if (count == 0 || out->ReNew(rows, count) != 1) return;
  for (int r = 0; r < rows; ++r) {
    for (int j = 0; j < count; ++j) (*out)[r][j] = lists[r]->values[j];
  }
}

// Row pointers of a response of at least 3 rows.
struct Response {
  explicit Response(const CMatrix& m) : f(m.ValPtr(0)), g(m.ValPtr(1)), p(m.ValPtr(2)), n(m.Col()) {
    if (!f || !g || !p) n = 0;
  }
  const double* f;
  const double* g;
  const double* p;
  int n;
};

double Lerp(double x0, double x1, double y0, double y1, double x) {
  return y0 + (y1 - y0) / (x1 - x0) * (x - x0);
}

}  // namespace

int CServoLink::GetCrossPointValue(CMatrix* out, const CMatrix& data, int levelRow, int valueRow,
                                   double level) const {
  if (!out) return kServoLinkError;
  out->ReNew(0, 0);
  const CMatRowVectorConst x = data[levelRow];
  const CMatRowVectorConst v = data[valueRow];
  const int n = data.Col();
  std::vector<double> found;
  int rc = 0;
  for (int i = 0; i < n; ++i) {
    bool hit = false;
    double t = 0.0;
    if (i + 1 < n && ((x[i] <= level && x[i + 1] > level) || (x[i] >= level && x[i + 1] < level))) {
      const double dx = x[i + 1] - x[i];
      if (std::fabs(dx) < kTinyStep) {
        rc = kServoLinkError;  // what was found so far stays, unsorted
        break;
      }
      t = v[i] + (v[i + 1] - v[i]) / dx * (level - x[i]);
      hit = true;
    }
    if (x[i] == level) {
      t = v[i];
      hit = true;
    }
    if (hit) found.push_back(t);
  }
  if (rc == 0) SortAscending(found.data(), static_cast<int>(found.size()));
  if (!found.empty() && out->ReNew(1, static_cast<int>(found.size())) == 1) {
    for (std::size_t j = 0; j < found.size(); ++j) (*out)[0][static_cast<int>(j)] = found[j];
  }
  return rc;
}

void CServoLink::GetGainMargine(const CMatrix& response, void* list) {
  auto* margins = static_cast<_DOUBLELIST*>(list);
  const Response r(response);
  for (int i = 0; i + 1 < r.n; ++i) {
    const double p0 = r.p[i];
    const double p1 = r.p[i + 1];
    if ((p0 > -180.0 && -180.0 > p1) || (p0 < -180.0 && -180.0 < p1)) {
      const double fc = Lerp(p0, p1, r.f[i], r.f[i + 1], -180.0);
      Append(margins, -Lerp(r.f[i], r.f[i + 1], r.g[i], r.g[i + 1], fc));
    }
    if (p0 == -180.0) Append(margins, -r.g[i]);
    if (i == r.n - 2 && p1 == -180.0) Append(margins, -r.g[i + 1]);
  }
}

void CServoLink::GetPhaseMargine(const CMatrix& response, void* margins, void* freqs) {
  auto* m = static_cast<_DOUBLELIST*>(margins);
  auto* fl = static_cast<_DOUBLELIST*>(freqs);
  const Response r(response);
  for (int i = 0; i + 1 < r.n; ++i) {
    const double g0 = r.g[i];
    const double g1 = r.g[i + 1];
    if ((g0 > 0.0 && 0.0 > g1) || (g0 < 0.0 && 0.0 < g1)) {
      const double fc = Lerp(g0, g1, r.f[i], r.f[i + 1], 0.0);
      Append(m, Lerp(r.f[i], r.f[i + 1], r.p[i], r.p[i + 1], fc) + 180.0);
      Append(fl, fc);
    }
    if (g0 == 0.0) {
      Append(m, r.p[i] + 180.0);
      Append(fl, r.f[i]);
    }
    if (i == r.n - 2 && g1 == 0.0) {
      Append(m, r.p[i + 1] + 180.0);
      Append(fl, r.f[i + 1]);
    }
  }
}

void CServoLink::GetVidPeak(const CMatrix& response, void* freqs, void* gains, void* heights) {
  auto* fl = static_cast<_DOUBLELIST*>(freqs);
  auto* gl = static_cast<_DOUBLELIST*>(gains);
  auto* hl = static_cast<_DOUBLELIST*>(heights);
  const Response r(response);
  const double* g = r.g;
  const double* f = r.f;

  // Valleys: both ends, and every strict local minimum deeper than the last
  // one kept after the first.
  _INDEXLIST valleys;
  Clear(&valleys);
  for (int i = 1; i + 1 < r.n; ++i) {
    if (i == 1) Append(&valleys, 0);
    if (g[i - 1] > g[i] && g[i] < g[i + 1]) {
      if (valleys.count == 1 || (valleys.count >= 2 && g[i] < g[valleys.values[valleys.count - 1]])) {
        Append(&valleys, i);
      }
    }
    if (i == r.n - 2) Append(&valleys, r.n - 1);
  }

  // One peak per neighbouring pair of valleys: the highest strict local
  // maximum strictly inside, the column just before the upper valley left out.
  for (int v = 0; v + 1 < valleys.count; ++v) {
    const int lo = valleys.values[v];
    const int hi = valleys.values[v + 1];
    int best = -1;
    for (int j = lo + 1; j < hi - 1; ++j) {
      if (g[j - 1] < g[j] && g[j] > g[j + 1] && (best < 0 || g[j] > g[best])) best = j;
    }
    if (best < 0) continue;
    Append(fl, f[best]);
    Append(gl, g[best]);
    const double base = g[hi] > g[lo] ? g[lo] : Lerp(f[lo], f[hi], g[lo], g[hi], f[best]);
    Append(hl, g[best] - base);
  }
  SortAscending(fl->values, fl->count, gl->values, hl->values);
}

int CServoLink::GetFreqRspsInfo(const CMatrix& response, CMatrix* peaks, CMatrix* gainMargins,
                                CMatrix* phaseMargins, CMatrix* phaseMarginFreqs) const {
  if (response.Row() < 3) return kServoLinkError;
  if (!peaks || !gainMargins || !phaseMargins || !phaseMarginFreqs) return kServoLinkError;
  _DOUBLELIST l1;
  _DOUBLELIST l2;
  _DOUBLELIST l3;
  Clear(&l1);
  Clear(&l2);
  Clear(&l3);

  gainMargins->DataFree();
  GetGainMargine(response, &l1);
  const _DOUBLELIST* gain[] = {&l1};
  FillRows(gainMargins, gain, 1);
  Clear(&l1);

  phaseMargins->DataFree();
  phaseMarginFreqs->DataFree();
  GetPhaseMargine(response, &l1, &l2);
  const _DOUBLELIST* phase[] = {&l1, &l2};
  FillRows(phaseMargins, phase, 2);
  const _DOUBLELIST* phaseFreqs[] = {&l2};
  FillRows(phaseMarginFreqs, phaseFreqs, 1);
  Clear(&l1);
  Clear(&l2);

  peaks->DataFree();
  GetVidPeak(response, &l1, &l2, &l3);
  const _DOUBLELIST* peak[] = {&l1, &l2, &l3};
  FillRows(peaks, peak, 3);
  return 0;
}
