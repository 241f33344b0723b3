#pragma once
// The values of one curve as they are read, with at most `limit` points
// kept: when the kept points pass the limit, they are thinned with the
// curve control's decimation (PickColumnPoints) over buckets of neighbouring
// read indexes, the buckets growing until at most half the limit is left.
// The first and last point, and the smallest and largest value of each
// bucket, stay, so the extents and the drawn outline stay those of every
// value. A curve of no more than `limit` points is kept whole; limit 0
// keeps every point.

#include <cstdint>
#include <vector>

class CCurvePointCap {
 public:
  // A limit below 8 is taken as 8 (a bucket keeps up to four points).
  explicit CCurvePointCap(int limit = 0) : m_nLimit(limit <= 0 ? 0 : (limit < 8 ? 8 : limit)) {}

  void Add(double x, double y);
  std::int64_t Read() const { return m_nRead; }
  std::int64_t Left() const { return m_nRead - static_cast<std::int64_t>(m_X.size()); }
  const std::vector<double>& X() const { return m_X; }
  const std::vector<double>& Y() const { return m_Y; }

 private:
  void Thin();

  int m_nLimit;
  std::int64_t m_nRead = 0;
  std::int64_t m_nBucket = 1;  // read indexes per bucket
  std::vector<double> m_X, m_Y;
  std::vector<std::int64_t> m_Index;  // read index of each kept point (once thinning starts)
};
