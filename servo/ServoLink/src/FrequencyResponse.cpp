// ARX identification followed by the discrete Bode response, and the
// direct-form digital filter.

#include <algorithm>
#include <cmath>

#include "ServoLink/ServoLink.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr int kBodePoints = 400;

// Row r of m as a 1 x cols matrix, read through the row proxy (a missing
// row reads the dummy cell).
CMatrix RowOf(const CMatrix& m, int r) {
  CMatrix row(1, m.Col());
  for (int j = 0; j < m.Col(); ++j) row[0][j] = m[r][j];
  return row;
}

// Length of the single row of a coefficient matrix, 0 unless it has exactly
// one row and at least one column.
int CoefficientCount(const CMatrix* m) {
  if (!m || m->Row() != 1 || m->Col() < 1) return 0;
  return m->Col();
}

}  // namespace

int CServoLink::CalculateFrequencyResponse(CMatrix* out, const CMatrix& data, double lowHz,
                                           double highHz, double period, int na, int nb) const {
  if (!out) return kServoLinkError;
  const CMatrix u = RowOf(data, 0);
  const CMatrix y = RowOf(data, 1);
  CMatrix model;
  if (const int rc = Arx(model, y, u, na, nb)) return rc;
  const CMatrix num = RowOf(model, 0);
  const CMatrix den = RowOf(model, 1);

  CMatrix bode(0, 0);
  const double lo = std::log10(2.0 * kPi * lowHz);
  const double hi = std::log10(2.0 * kPi * highHz);
  if (const int rc = Dbode(bode, num, den, lo, hi, kBodePoints, period)) return rc;

  // The library's rows are gain, phase, angular frequency; the engine's
  // form is frequency in Hz, gain, phase.
  const int m = bode.Col();
  if (out->ReNew(3, m) != 1) return kServoLinkError;
  for (int j = 0; j < m; ++j) {
    (*out)[0][j] = bode[2][j] * 0.5 / kPi;
    (*out)[1][j] = bode[0][j];
    (*out)[2][j] = bode[1][j];
  }
  if ((*out)[2][0] > 0.0) {
    for (int j = 0; j < m; ++j) (*out)[2][j] -= 360.0;
  }
  return 0;
}

int CServoLink::DigitalFilter(CMatrix* out, CMatrix* b, CMatrix* a, const CMatrix& x) const {
  if (!out || x.Row() <= 0 || x.Col() <= 0) return kServoLinkError;
  const int nb = CoefficientCount(b);
  const int na = CoefficientCount(a);
  if (nb == 0 || na == 0) return kServoLinkError;

  // Common leading zeros: a leading zero of a with a nonzero b there would
  // make the filter non-causal.
  int lead = 0;
  for (;; ++lead) {
    if (lead >= na || lead >= nb) return kServoLinkError;
    if ((*a)[0][lead] != 0.0) break;
    if ((*b)[0][lead] != 0.0) return kServoLinkError;
  }
  for (int j = 0; j < na; ++j) (*a)[0][j] = lead + j < na ? (*a)[0][lead + j] : 0.0;
  for (int j = 0; j < nb; ++j) (*b)[0][j] = lead + j < nb ? (*b)[0][lead + j] : 0.0;

  const double* bc = b->ValPtr(0);
  const double* ac = a->ValPtr(0);
  CMatrix y(x.Row(), x.Col());
  if (!y.IsValid()) return kServoLinkError;
  for (int r = 0; r < x.Row(); ++r) {
    const double* xr = x.ValPtr(r);
    double* yr = y.ValPtr(r);
    for (int k = 0; k < x.Col(); ++k) {
      double acc = 0.0;
      for (int j = 0, top = std::min(k, nb - 1); j <= top; ++j) acc += bc[j] * xr[k - j];
      for (int j = 1, top = std::min(k, na - 1); j <= top; ++j) acc -= ac[j] * yr[k - j];
      yr[k] = acc / ac[0];
    }
  }
  *out = y;
  return 0;
}
