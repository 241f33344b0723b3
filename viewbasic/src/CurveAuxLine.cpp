// Auxiliary lines of the arbitrary-path graphs: the line list in data
// units, their crossings (points, or the common segment of collinear
// lines), the hit tests and the editing state machine.

#include "CurveCtrlModel.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

using namespace curve;

namespace {

// Used both for data units and for pixels; the two must not be mixed within one call.
struct Pt {
  double x, y;
};

double Dist(Pt a, Pt b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Nearest point of the segment a-b to p (the foot of the perpendicular
// when it lies on the segment, else the nearer end).
Pt Foot(Pt a, Pt b, Pt p) {
  // t is the position along the segment, 0 at a and 1 at b. For (0,0)-(10,0), the point (4,3)
  // gives t = 0.4 and the foot (4,0), while (14,3) gives 1.4 and so the end b. A segment of zero
  // length returns a, which avoids dividing by zero.
  const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
  if (len2 <= 0) return a;
  const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2;
  if (t < 0 || t > 1) return Dist(p, a) <= Dist(p, b) ? a : b;
  return Pt{a.x + t * dx, a.y + t * dy};
}

// First tests that p lies on the infinite line, with a vertical line compared by X because it has
// no slope. The distances to the ends then decide whether p is between them: for 0 .. 10 and p at
// 12 they add up to 14, more than 10.
bool OnSegment(Pt a, Pt b, Pt p) {
  if (std::fabs(a.x - b.x) >= kEps15) {
    const double s = (a.y - b.y) / (a.x - b.x);
    if (std::fabs(a.y - a.x * s + p.x * s - p.y) > kTiny) return false;
  } else if (std::fabs(a.x - p.x) >= kEps15) {
    return false;
  }
  return Dist(a, b) + kTiny >= Dist(p, a) + Dist(p, b);
}

// The common part of two collinear segments ends at ends of the segments themselves, so collecting
// the ends that lie on the other segment is enough. Segments that merely touch give the same point
// twice and thus a line of zero length.
bool Overlap(Pt a1, Pt a2, Pt b1, Pt b2, _dbLine& out) {
  std::vector<Pt> found;
  if (OnSegment(a1, a2, b1)) found.push_back(b1);
  if (OnSegment(a1, a2, b2)) found.push_back(b2);
  if (OnSegment(b1, b2, a1)) found.push_back(a1);
  if (OnSegment(b1, b2, a2)) found.push_back(a2);
  if (found.size() < 2) return false;
  Pt second = found[1];
  // Segments sharing an end list it twice: 0 .. 10 and 0 .. 20 give 0, 0, 10, and the third entry
  // is needed to get 0 .. 10.
  if (found.size() > 2 && Dist(found[0], found[1]) < kEps15) second = found[2];
  out = _dbLine{found[0].x, found[0].y, second.x, second.y};
  return true;
}

// A single crossing is returned as a line whose two ends coincide; parallel lines are left to
// Overlap.
bool Crossing(const _stAuxiliaryLine& A, const _stAuxiliaryLine& B, _dbLine& out) {
  const Pt a1{A.x1, A.y1}, a2{A.x2, A.y2}, b1{B.x1, B.y1}, b2{B.x2, B.y2};
  const bool av = std::fabs(a1.x - a2.x) < kEps15, bv = std::fabs(b1.x - b2.x) < kEps15;
  Pt p;
  if (av && bv) return Overlap(a1, a2, b1, b2, out);
  if (av || bv) {
    const Pt v = av ? a1 : b1;
    const Pt s1 = av ? b1 : a1, s2 = av ? b2 : a2;
    // Just one line is vertical here, so s2.x - s1.x is not zero.
    p = Pt{v.x, s1.y + (s2.y - s1.y) * (v.x - s1.x) / (s2.x - s1.x)};
  } else {
    const double sa = (a2.y - a1.y) / (a2.x - a1.x), sb = (b2.y - b1.y) / (b2.x - b1.x);
    if (std::fabs(sa - sb) < kEps15) return Overlap(a1, a2, b1, b2, out);
    // Equates the two line equations: (0,0)-(4,4) and (0,4)-(4,0) have slopes 1 and -1, so x = 4 /
    // 2 = 2.
    const double x = (b1.y - a1.y + sa * a1.x - sb * b1.x) / (sa - sb);
    p = Pt{x, a1.y + sa * (x - a1.x)};
  }
  // The lines were treated as infinite so far; the crossing counts if it lies on both segments.
  if (!OnSegment(a1, a2, p) || !OnSegment(b1, b2, p)) return false;
  out = _dbLine{p.x, p.y, p.x, p.y};
  return true;
}

}  // namespace

// Compares each pair once and builds the list anew, so it must run after every change to
// m_AuxLines.
void CCurveCtrlModel::RebuildAuxCrossLines() {
  m_AuxCrossLines.clear();
  for (int i = 1; i < m_AuxLines.size(); ++i)
    for (int j = 0; j < i; ++j) {
      _dbLine cross;
      if (Crossing(m_AuxLines[j], m_AuxLines[i], cross)) m_AuxCrossLines.append(cross);
    }
}

// The added line becomes the single selected one, which RemoveCurAuxiliaryLine relies on to find
// it.
void CCurveCtrlModel::AddAuxiliaryLine(const _stAuxiliaryLine& line) {
  for (auto& l : m_AuxLines) l.bSelected = 0;
  _stAuxiliaryLine added = line;
  added.bSelected = 1;
  m_AuxLines.append(added);
  RebuildAuxCrossLines();
  if (m_pNotify) m_pNotify->InvalidateOverlay();
}

int CCurveCtrlModel::RemoveCurAuxiliaryLine() {
  // Refused while a line is being drawn or dragged (states 1, 2 and 4 to 6).
  if (m_nAuxState != 0 && m_nAuxState != 3) return 0;
  for (int i = 0; i < m_AuxLines.size(); ++i) {
    if (!m_AuxLines[i].bSelected) continue;
    m_AuxLines.removeAt(i);
    RebuildAuxCrossLines();
    if (m_pNotify) m_pNotify->InvalidateOverlay();
    return 1;
  }
  return 0;
}

void CCurveCtrlModel::RemoveAllAuxiliaryLine() {
  m_AuxLines.clear();
  m_AuxCrossLines.clear();
}

// Works in pixels with a reach of 6, so the zoom does not matter. Returns 0 for a miss, 1 for the
// first end, 2 for the second, 3 for the part between. When both ends are in reach the nearer
// wins, and a tie goes to the second.
int CCurveCtrlModel::AuxLineHitTest(const _stAuxiliaryLine& line, KYRPOINT p) const {
  KYRPOINT e1, e2;
  if (!DataToPixel(line.x1, line.y1, e1) || !DataToPixel(line.x2, line.y2, e2)) return 0;
  const Pt a{double(e1.x), double(e1.y)}, b{double(e2.x), double(e2.y)}, q{double(p.x), double(p.y)};
  if (Dist(q, Foot(a, b, q)) > 6) return 0;
  const double d1 = Dist(q, a), d2 = Dist(q, b);
  if (d1 > 6 && d2 > 6) return 3;
  return d2 > d1 ? 1 : 2;
}

// The nearest line is chosen in data units, then that one alone is tested in pixels.
int CCurveCtrlModel::AuxLineHitPart(KYRPOINT p) const {
  if (m_AuxLines.isEmpty()) return 0;
  double x, y;
  if (!PixelToData(p.x, p.y, x, y)) return 0;
  int best = -1;
  double bestDistance = DBL_MAX;
  for (int i = 0; i < m_AuxLines.size(); ++i) {
    const auto& l = m_AuxLines[i];
    const double d = Dist(Pt{x, y}, Foot(Pt{l.x1, l.y1}, Pt{l.x2, l.y2}, Pt{x, y}));
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return AuxLineHitTest(m_AuxLines[best], p);
}

bool CCurveCtrlModel::NearestAuxCross(KYRPOINT p, _dbPoint& cross) const {
  if (m_AuxCrossLines.isEmpty()) return false;
  double x, y;
  if (!PixelToData(p.x, p.y, x, y)) return false;
  int best = -1;
  double bestDistance = DBL_MAX;
  Pt bestFoot{0, 0};
  for (int i = 0; i < m_AuxCrossLines.size(); ++i) {
    const auto& l = m_AuxCrossLines[i];
    const Pt f = Foot(Pt{l.x1, l.y1}, Pt{l.x2, l.y2}, Pt{x, y});
    const double d = Dist(Pt{x, y}, f);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
      bestFoot = f;
    }
  }
  const auto& l = m_AuxCrossLines[best];
  // The crossing must also be within pixel reach. One stored as a point works as well, since Foot
  // returns its first end.
  if (AuxLineHitTest(_stAuxiliaryLine{l.x1, l.y1, l.x2, l.y2, 0}, p) == 0) return false;
  cross = _dbPoint{bestFoot.x, bestFoot.y};
  return true;
}

void CCurveCtrlModel::AuxLinePress(KYRPOINT p) {
  double x, y;
  if (!PixelToData(p.x, p.y, x, y)) return;
  m_ptDragStart = m_ptDragCur = p;
  if (m_nAuxState != 0 && m_nAuxState != 3) return;
  // The old selection is cleared first, so a press beside the lines deselects; otherwise the first
  // line hit is taken.
  for (auto& l : m_AuxLines) l.bSelected = 0;
  for (auto& l : m_AuxLines) {
    const int part = AuxLineHitTest(l, p);
    if (part == 0) continue;
    l.bSelected = 1;
    // State 4 drags the first end, 5 the second end, 6 the whole line.
    m_nAuxState = part == 1 ? 4 : part == 2 ? 5 : 6;
    m_AuxEditLine = m_AuxLineBeforeEdit = {l.x1, l.y1, l.x2, l.y2};
    KYRPOINT e1, e2;
    DataToPixel(l.x1, l.y1, e1);
    DataToPixel(l.x2, l.y2, e2);
    m_AuxEndPixels = {e1.x, e1.y, e2.x, e2.y};
    break;
  }
  if (m_pNotify) m_pNotify->InvalidateOverlay();
}

// Updates the edit copy and the dotted preview; m_AuxLines itself does not change before the
// release.
void CCurveCtrlModel::AuxLineMove(KYRPOINT p) {
  if (m_nAuxState != 2 && (m_nAuxState < 4 || m_nAuxState > 6)) return;
  double x, y;
  if (!PixelToData(p.x, p.y, x, y)) return;
  auto line = [this](KYRPOINT a, KYRPOINT b) {
    m_Preview.bDottedLine = true;
    m_Preview.ptLineFrom = a;
    m_Preview.ptLineTo = b;
  };
  const KYRPOINT first{m_AuxEndPixels[0], m_AuxEndPixels[1]}, second{m_AuxEndPixels[2], m_AuxEndPixels[3]};
  if (m_nAuxState == 2) {
    m_AuxEditLine[2] = x, m_AuxEditLine[3] = y;
    KYRPOINT from;
    if (DataToPixel(m_AuxEditLine[0], m_AuxEditLine[1], from)) line(from, p);
  } else if (m_nAuxState == 4) {
    m_AuxEditLine[0] = x, m_AuxEditLine[1] = y;
    line(p, second);
  } else if (m_nAuxState == 5) {
    m_AuxEditLine[2] = x, m_AuxEditLine[3] = y;
    line(first, p);
  } else {
    // The shift is measured from the press and applied to the line as it was before the edit, so
    // rounding does not build up over many moves.
    double px, py;
    if (!PixelToData(m_ptDragStart.x, m_ptDragStart.y, px, py)) return;
    const double dx = x - px, dy = y - py;
    m_AuxEditLine = {m_AuxLineBeforeEdit[0] + dx, m_AuxLineBeforeEdit[1] + dy, m_AuxLineBeforeEdit[2] + dx,
                     m_AuxLineBeforeEdit[3] + dy};
    const int sx = p.x - m_ptDragStart.x, sy = p.y - m_ptDragStart.y;
    line(KYRPOINT{first.x + sx, first.y + sy}, KYRPOINT{second.x + sx, second.y + sy});
  }
}

// Finishes one step of the editing: state 1 fixes the first end and goes on to 2, state 2 fixes
// the second end and adds the line, and a drag replaces the selected line.
void CCurveCtrlModel::AuxLineRelease(KYRPOINT p) {
  double x, y;
  if (!PixelToData(p.x, p.y, x, y)) return;
  if (m_nAuxState == 1) {
    m_AuxEditLine = {x, y, x, y};
    m_nAuxState = 2;
  } else if (m_nAuxState == 2) {
    m_AuxEditLine[2] = x, m_AuxEditLine[3] = y;
    m_nAuxState = 3;
    AddAuxiliaryLine(_stAuxiliaryLine{m_AuxEditLine[0], m_AuxEditLine[1], m_AuxEditLine[2], m_AuxEditLine[3], 1});
  } else if (m_nAuxState >= 4 && m_nAuxState <= 6) {
    // The final position must be taken while the state is still 4 to 6, as AuxLineMove ignores
    // state 3. State 3 must in turn be set before the removal, which refuses the drag states. The
    // edited line is appended at the end of the list.
    AuxLineMove(p);
    m_nAuxState = 3;
    if (RemoveCurAuxiliaryLine())
      AddAuxiliaryLine(_stAuxiliaryLine{m_AuxEditLine[0], m_AuxEditLine[1], m_AuxEditLine[2], m_AuxEditLine[3], 1});
  }
  m_ptDragStart = m_ptDragCur = KYRPOINT{-1, -1};
}
