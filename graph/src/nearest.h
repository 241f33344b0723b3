#pragma once
// The nearest reference point of every measured point of an arbitrary path,
// searched among the reference samples of the last second: for measured
// point i, the index w in [max(i - window, 0), i] whose |R[w] - M[i]|² is
// smallest; index i wins ties, and among earlier points the first one.

namespace curvcalc {

struct PathPoints {
  const double* refX;
  const double* refY;
  const double* measX;
  const double* measY;
  int count;
};

// k-d trees over blocks of `window` reference samples, O(n log n) for a
// path that does not pass the same place many times within one second.
// Throws std::bad_alloc when its trees cannot be allocated.
void NearestReferenceIndices(const PathPoints& path, int window, int* nearest);

// The same result by scanning the whole window of every point, O(n window):
// the reference the fast search is checked and measured against.
void NearestReferenceIndicesDirect(const PathPoints& path, int window, int* nearest);

inline double SquaredDistance(double ax, double ay, double bx, double by) {
  const double dx = ax - bx;
  const double dy = ay - by;
  return dx * dx + dy * dy;
}

}  // namespace curvcalc
