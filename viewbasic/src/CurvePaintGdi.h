#pragma once
// Windows drawing rules on a QPainter, shared by the curve painting's
// sources: rectangles whose right and bottom lie outside, lines that leave
// their end point out, and the plot's clip (one pixel wider to the right
// and bottom).

#include "CurveCtrlModel.h"

#include <QPainter>
#include <QRect>

#include <algorithm>

namespace curvepaint {

// A Windows rectangle (right and bottom outside) as a QRect.
inline QRect GdiRect(int l, int t, int r, int b) { return QRect(l, t, std::max(0, r - l), std::max(0, b - t)); }

// A line as the Windows line drawing makes it: the end point is left out.
inline void GdiLine(QPainter* p, int x1, int y1, int x2, int y2) {
  if (x1 == x2 && y1 == y2) return;
  if (y1 == y2) x2 += x2 > x1 ? -1 : 1;
  else if (x1 == x2) y2 += y2 > y1 ? -1 : 1;
  p->drawLine(x1, y1, x2, y2);
}

// The plot grown by one pixel to the right and bottom.
inline QRect ClipRectOf(const KYRRECT& g) { return GdiRect(g.left, g.top, g.right + 1, g.bottom + 1); }

}  // namespace curvepaint
