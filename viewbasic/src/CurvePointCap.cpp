#include "CurvePointCap.h"

#include "Curve.h"

void CCurvePointCap::Add(double x, double y) {
  m_X.push_back(x);
  m_Y.push_back(y);
  if (m_nLimit > 0) m_Index.push_back(m_nRead);
  ++m_nRead;
  if (m_nLimit > 0 && m_X.size() > static_cast<std::size_t>(m_nLimit)) Thin();
}

void CCurvePointCap::Thin() {
  // The points read since the last thinning are thinned with the buckets
  // of before; the buckets double while that leaves too many. In place:
  // every point written goes to an index at or below the ones still to be
  // read.
  for (bool first = true; first || m_X.size() > static_cast<std::size_t>(m_nLimit / 2); first = false) {
    if (!first) m_nBucket *= 2;
    const std::int64_t bucket = m_nBucket;
    const std::int64_t* index = m_Index.data();
    const double* y = m_Y.data();
    std::size_t kept = 0;
    PickColumnPoints(
        static_cast<int>(m_X.size()), [index, bucket](int i, int j) { return index[i] / bucket == index[j] / bucket; },
        [y](int i) { return y[i]; },
        [this, &kept](int k) {
          m_X[kept] = m_X[static_cast<std::size_t>(k)];
          m_Y[kept] = m_Y[static_cast<std::size_t>(k)];
          m_Index[kept] = m_Index[static_cast<std::size_t>(k)];
          ++kept;
        });
    m_X.resize(kept);
    m_Y.resize(kept);
    m_Index.resize(kept);
  }
}
