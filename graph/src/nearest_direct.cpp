/*
 * Scans every candidate for each measured point, starting from its own sample and then taking the
 * window before it from the oldest index up.
 */
#include <algorithm>

#include "nearest.h"

namespace curvcalc {

void NearestReferenceIndicesDirect(const PathPoints& p, int window, int* nearest) {
  for (int i = 0; i < p.count; ++i) {
    int w = i;
    double u = SquaredDistance(p.refX[i], p.refY[i], p.measX[i], p.measY[i]);
    for (int k = std::max(i - window, 0); k < i; ++k) {
      const double d = SquaredDistance(p.refX[k], p.refY[k], p.measX[i], p.measY[i]);
      // Strictly less, so a tie keeps the index already held.
      if (d < u) {
        u = d;
        w = k;
      }
    }
    nearest[i] = w;
  }
}

}  // namespace curvcalc
