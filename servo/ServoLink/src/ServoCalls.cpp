// The three calls into the outside servo math library. Matrices travel as
// data buffers [rows, cols, elements row by row]; every buffer is allocated
// here, and the counts the library writes back are bounded by the buffer
// before they are used.

#include <algorithm>
#include <cmath>
#include <new>
#include <optional>
#include <vector>

#include "ServoLink/ServoLink.h"

namespace {

using ArxEntry = int (*)(double*, double*, double*, int, int);
using DbodeEntry = int (*)(double*, double*, double*, double, double, int, double);
using InvEntry = int (*)(double*, double*);

// A count written by the library, truncated toward zero, accepted only in
// 0..limit.
std::optional<int> CountAt(double value, long long limit) {
  // Written as a negated comparison so that NaN is rejected too. The upper bound is limit + 1
  // because the fraction is dropped afterwards: with limit 5, 5.9 is accepted as 5 and 6.0 is
  // refused, and so is -0.5.
  if (!(value >= 0.0) || value >= static_cast<double>(limit) + 1.0) return std::nullopt;
  return static_cast<int>(value);
}

// Callers run DataCheck first, so both dimensions are positive here. The cast makes the product a
// size_t multiplication instead of an int one.
std::vector<double> BufferOf(const CMatrix& m) {
  std::vector<double> buffer(2 + static_cast<std::size_t>(m.Row()) * m.Col());
  CServoLink::DownDimension(buffer.data(), m);
  return buffer;
}

}  // namespace

// The buffer must have room for 2 + rows * cols doubles. {{1, 2}, {3, 4}} becomes 2, 2, 1, 2, 3,
// 4.
void CServoLink::DownDimension(double* buffer, const CMatrix& m) {
  buffer[0] = m.Row();
  buffer[1] = m.Col();
  double* out = buffer + 2;
  for (int i = 0; i < m.Row(); ++i) {
    for (int j = 0; j < m.Col(); ++j) *out++ = m[i][j];
  }
}

// Tests the dimensions only, so a matrix that carries an error code but still has its values
// passes.
int CServoLink::DataCheck(const CMatrix& m) { return (m.Row() > 0 && m.Col() > 0) ? 1 : 0; }

int CServoLink::DataCheck(const CMatrix& a, const CMatrix& b) const {
  return (DataCheck(a) && DataCheck(b)) ? 1 : 0;
}

void CServoLink::SetDPoint(_DOUBLEPOINT* point, double x, double y) {
  point->x = x;
  point->y = y;
}

// Returns 0 on success, kServoLinkError for failures found on this side, and otherwise the
// library's own nonzero code unchanged. out is resized only after the library has succeeded and
// its count has been accepted.
int CServoLink::Arx(CMatrix& out, const CMatrix& y, const CMatrix& u, int na, int nb) const {
  if (!DataCheck(y, u) || na < 0 || nb < 0) return kServoLinkError;
  auto entry = reinterpret_cast<ArxEntry>(GetProcAddressInServoDll("arx"));
  // Null covers both a library that is not loaded and a name that is not found in it.
  if (!entry) return kServoLinkError;
  try {
    // Room for max(na + 1, nb) coefficients per row, so an nb above na + 1
    // cannot write past the buffer.
    const long long width = std::max<long long>(na + 1LL, nb);
    std::vector<double> result(2 + 2 * width, 0.0);
    std::vector<double> yb = BufferOf(y);
    std::vector<double> ub = BufferOf(u);
    const int rc = entry(result.data(), yb.data(), ub.data(), na, nb);
    if (rc != 0) return rc;
    // The rows are packed by the count the library reports, not by the reserved width. For na = 1
    // and nb = 4 the width is 4, but if 3 comes back the second row starts at index 5. A count of
    // 0 is accepted and leaves out empty.
    const auto n = CountAt(result[1], width);
    if (!n || out.ReNew(2, *n) != 1) return kServoLinkError;
    for (int j = 0; j < *n; ++j) {
      out[0][j] = result[2 + j];
      out[1][j] = result[2 + *n + j];
    }
    return 0;
  } catch (const std::bad_alloc&) {
    return kServoLinkError;
  }
}

// lo and hi go to the library as given; CalculateFrequencyResponse passes base-10 logarithms of
// angular frequencies. The buffer holds three rows of count values, and the library may report
// fewer columns, in which case row k starts at 2 + k * m.
int CServoLink::Dbode(CMatrix& out, const CMatrix& num, const CMatrix& den, double lo, double hi,
                      int count, double period) const {
  if (!DataCheck(num, den) || count < 0) return kServoLinkError;
  auto entry = reinterpret_cast<DbodeEntry>(GetProcAddressInServoDll("dbode"));
  if (!entry) return kServoLinkError;
  try {
    std::vector<double> result(2 + 3 * static_cast<std::size_t>(count), 0.0);
    std::vector<double> nb = BufferOf(num);
    std::vector<double> db = BufferOf(den);
    const int rc = entry(result.data(), nb.data(), db.data(), lo, hi, count, period);
    if (rc != 0) return rc;
    const auto m = CountAt(result[1], count);
    if (!m || out.ReNew(3, *m) != 1) return kServoLinkError;
    for (int k = 0; k < 3; ++k) {
      for (int j = 0; j < *m; ++j) out[k][j] = result[2 + static_cast<std::size_t>(k) * *m + j];
    }
    return 0;
  } catch (const std::bad_alloc&) {
    return kServoLinkError;
  }
}

// The input is copied to its own buffer before out is resized, so out may point to the same matrix
// as in.
int CServoLink::Inv(CMatrix* out, const CMatrix& in) const {
  if (!out || !DataCheck(in)) return kServoLinkError;
  auto entry = reinterpret_cast<InvEntry>(GetProcAddressInServoDll("inv"));
  if (!entry) return kServoLinkError;
  try {
    const long long cells = static_cast<long long>(in.Row()) * in.Col();
    std::vector<double> result(2 + static_cast<std::size_t>(cells), 0.0);
    std::vector<double> ib = BufferOf(in);
    const int rc = entry(result.data(), ib.data());
    if (rc != 0) return rc;
    const auto rows = CountAt(result[0], cells);
    const auto cols = CountAt(result[1], cells);
    // Each count alone may be as large as cells, so the product needs its own check. For a 2x2
    // input, 4 rows and 4 columns both pass CountAt, but 16 values would be read from room for 4.
    if (!rows || !cols || static_cast<long long>(*rows) * *cols > cells) return kServoLinkError;
    if (out->ReNew(*rows, *cols) != 1) return kServoLinkError;
    const double* from = result.data() + 2;
    for (int i = 0; i < *rows; ++i) {
      for (int j = 0; j < *cols; ++j) (*out)[i][j] = *from++;
    }
    return 0;
  } catch (const std::bad_alloc&) {
    return kServoLinkError;
  }
}
