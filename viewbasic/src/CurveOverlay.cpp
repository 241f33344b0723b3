// What the curve control shows besides the curves: the overshoot box and
// markers, the load-inertia box, standard curves drawn as crosses, point
// markers, the pre-trigger bands with their tip, and the colour set.

#include "CurveCtrlModel.h"

#include <algorithm>
#include <cmath>

#include <platform/numbers.h>

using namespace curve;

namespace {

bool InRect(const KYRRECT& r, KYRPOINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }
// A rectangle with no width or no height counts as not placed yet, which is how the two info boxes
// know they still need a default position.
bool Empty(const KYRRECT& r) { return r.Width() <= 0 || r.Height() <= 0; }
double Number(const QString& t) { return platform::AtofC(t.toLatin1().constData()); }

}  // namespace

// The first time it is shown, the box gets a default place of 160 by 60 pixels, 2 pixels in from
// the grid's lower left corner. A box that already has a size keeps its place, so a position the
// user dragged it to survives hiding and showing.
void CCurveCtrlModel::SetOvershootSelect(int show) {
  m_bShowOvershoot = show;
  if (show && Empty(m_rcOvershoot))
    m_rcOvershoot = KYRRECT{m_rcGrid.left + 2, m_rcGrid.bottom - 62, m_rcGrid.left + 162, m_rcGrid.bottom - 2};
  SelectOvershootEntry(m_nCurCurve);
}

// Chooses the curve the overshoot box describes: curve n if it is visible and has data, else the
// earlier choice, else the first visible curve with data. A negative m_nSelOvershoot means that
// nothing is chosen yet.
void CCurveCtrlModel::SelectOvershootEntry(int n) {
  if (!m_pOvershootMap || m_pOvershootMap->isEmpty()) return;
  const CCurve* c = GetCurveAt(n);
  if (m_pOvershootMap->contains(n) && c && c->m_bVisible) m_nSelOvershoot = n;
  if (m_nSelOvershoot >= 0) return;
  for (int i = 0; i < GetCurveCount(); ++i) {
    const CCurve* k = GetCurveAt(i);
    if (k && k->m_bVisible && m_pOvershootMap->contains(i)) {
      m_nSelOvershoot = i;
      return;
    }
  }
}

// Gives the display order of the four entries, where entry k has its text pair at texts[2k] and
// texts[2k + 1]. If both of entries 2 and 3 lie no later than either of entries 0 and 1, they come
// first: values 5, 6, 1, 2 give the order 2, 3, 0, 1. The markers and the box text both use it, so
// their numbers agree.
std::array<int, 4> CCurveCtrlModel::OvershootOrder(const stOvershootData& d) {
  const double t0 = Number(d.texts[0]), t2 = Number(d.texts[2]), t4 = Number(d.texts[4]), t6 = Number(d.texts[6]);
  if (t4 <= t0 && t6 <= t0 && t4 <= t2 && t6 <= t2) return {2, 3, 0, 1};
  return {0, 1, 2, 3};
}

// Computes the numbered marker rectangles of one curve, 20 by 15 pixels each, at the points named
// by its overshoot entries. HitCurve uses the same rectangles, so a click on a marker selects its
// curve.
QList<CurveOvershootMarker> CCurveCtrlModel::OvershootMarkers(int index) const {
  QList<CurveOvershootMarker> markers;
  const CCurve* c = GetCurveAt(index);
  if (!m_bShowOvershoot || !m_pOvershootMap || !c || !c->m_bVisible || c->GetPointCount() == 0 ||
      !m_pOvershootMap->contains(index) || IsCurveRectTooSmall(190, 380))
    return markers;
  const stOvershootData& d = (*m_pOvershootMap)[index];
  const double t0 = Number(d.texts[0]), t2 = Number(d.texts[2]), t4 = Number(d.texts[4]), t6 = Number(d.texts[6]);
  // Entries 0 and 1 form one pair, 2 and 3 the other; unless each pair has at least one positive
  // value, no marker is shown.
  if ((t0 <= 0 && t2 <= 0) || (t4 <= 0 && t6 <= 0)) return markers;
  if (!(d.dSamplingPeriod > 0) || !std::isfinite(d.dSamplingPeriod)) return markers;  // no index without a period
  KYRPOINT top, bottom;
  const_cast<CCurve*>(c)->DataToScreen(2, 0, c->m_dYMax, top);
  const_cast<CCurve*>(c)->DataToScreen(2, 0, c->m_dYMin, bottom);
  // A reversed curve has its maximum at the lower end, so the levels are swapped to keep top as
  // the upper one on the screen.
  if (c->m_bReversed) std::swap(top, bottom);
  const auto order = OvershootOrder(d);
  for (int k = 0; k < 4; ++k) {
    // Converts the entry's value to a point index: 0.5 with a period of 2 gives 0.5 * 1000 / 2 =
    // 250. The range is checked while still a double, because converting an out-of-range or
    // non-finite value to int is undefined.
    const double raw = Number(d.texts[order[k] * 2]) * 1000 / d.dSamplingPeriod;
    if (!std::isfinite(raw) || raw <= 0 || raw >= c->GetPointCount()) continue;
    const int i = static_cast<int>(raw);
    if (i <= 0) continue;
    const int x = c->GetScreenPoint(i).x;
    // The side depends on the entry itself, the number on its place in the order: entries 0 and 1
    // sit above the curve's top level, 2 and 3 below its bottom level.
    const bool above = order[k] < 2;
    const KYRRECT rc = above ? KYRRECT{x - 10, top.y - 15, x + 10, top.y} : KYRRECT{x - 10, bottom.y, x + 10, bottom.y + 15};
    markers.append(CurveOvershootMarker{rc, k + 1, index == m_nCurCurve});
  }
  return markers;
}

// One line per entry, numbered like the markers and separated by a carriage return, which is also
// the separator FitInfoBox splits on.
QString CCurveCtrlModel::OvershootBoxText() const {
  if (!m_bShowOvershoot || !m_pOvershootMap || !m_pOvershootMap->contains(m_nSelOvershoot)) return QString();
  const CCurve* c = GetCurveAt(m_nSelOvershoot);
  if (!c || !c->m_bVisible) return QString();
  const stOvershootData& d = (*m_pOvershootMap)[m_nSelOvershoot];
  const auto order = OvershootOrder(d);
  QStringList lines;
  for (int k = 0; k < 4; ++k) lines << QString("[%1] ").arg(k + 1) + d.texts[order[k] * 2] + d.texts[order[k] * 2 + 1];
  return lines.join("\r");
}

// Uses the same visibility and data conditions as OvershootBoxText, plus the minimum grid size, so
// a press cannot grab a box that has no text to show.
bool CCurveCtrlModel::InOvershootBox(KYRPOINT p) const {
  if (IsCurveRectTooSmall(190, 380) || !m_bShowOvershoot || !InRect(m_rcOvershoot, p)) return false;
  const CCurve* c = GetCurveAt(m_nSelOvershoot);
  return c && c->m_bVisible && m_pOvershootMap && m_pOvershootMap->contains(m_nSelOvershoot);
}

void CCurveCtrlModel::SetLoadInertiaDataSlect(int show, const QString& text) {
  m_bShowLoadInertia = show;
  m_strLoadInertia = text;
  // The default place is 180 by 75 pixels near the upper right corner of the grid, and is given
  // only while the box has no size.
  if (Empty(m_rcLoadInertia) && show == 1)
    m_rcLoadInertia = KYRRECT{m_rcGrid.right - 182, m_rcGrid.top + 29, m_rcGrid.right - 2, m_rcGrid.top + 104};
}

bool CCurveCtrlModel::InLoadInertiaBox(KYRPOINT p) const { return m_bShowLoadInertia && InRect(m_rcLoadInertia, p); }

// Enlarges a box to hold its text and pushes it back inside the grid; it never makes the box
// smaller. Without text metrics the box is returned as it came.
KYRRECT CCurveCtrlModel::FitInfoBox(KYRRECT box, const QString& text) const {
  if (!m_pMetrics) return box;
  // Height is 2 pixels plus each line's height and 2 more: two lines of 14 need 2 + 16 + 16 = 34.
  // Width is the widest line plus 10.
  int widest = 0, height = 2;
  for (const QString& line : text.split('\r')) {
    widest = std::max(widest, m_pMetrics->TextWidth(line));
    height += m_pMetrics->TextHeight(line) + 2;
  }
  const int width = std::max(widest + 10, 5);
  if (box.Width() < width) box.right = box.left + width;
  if (box.Height() < height) box.bottom = box.top + height;
  const int w = box.Width(), h = box.Height();
  // A box too large for the grid keeps to the left and top margins and runs over on the right or
  // bottom, since the outer max has the last word.
  box.left = std::max(m_rcGrid.left + 2, std::min(box.left, m_rcGrid.right - 2 - w));
  box.top = std::max(m_rcGrid.top + 2, std::min(box.top, m_rcGrid.bottom - 2 - h));
  box.right = box.left + w;
  box.bottom = box.top + h;
  return box;
}

// Replaces the standard curves (data type 1) by the given set and leaves the measured curves
// alone.
int CCurveCtrlModel::ResetStandardCurveData(const QList<_stCurveDrawData*>& data) {
  // Runs backwards because erasing a slot moves the later ones down, and a forward loop would step
  // over the next curve.
  for (int i = GetCurveCount() - 1; i >= 0; --i)
    if (m_CurveArray[i] && m_CurveArray[i]->m_nDataType == 1) m_CurveArray.erase(m_CurveArray.begin() + i);
  // The standard curve takes the scale of the current curve; without one
  // (a path graph nobody clicked yet) that of the first curve with points,
  // else it would have no range and never show.
  const CCurve* cur = GetCurCurve();
  for (int i = 0; !cur && i < GetCurveCount(); ++i)
    if (m_CurveArray[i] && m_CurveArray[i]->GetPointCount() > 0) cur = m_CurveArray[i].get();
  for (const _stCurveDrawData* d : data) {
    if (!d || !d->pXData || !d->pYData) {
      // An entry without data still takes a slot, so the following curves keep the positions the
      // caller's list implies.
      m_CurveArray.push_back(nullptr);
      continue;
    }
    auto c = std::make_unique<CCurve>();
    c->m_nGraphType = m_nGraphType;
    // The curve is appended at the end of the loop body, so the present count is the slot it will
    // get.
    c->m_nIndex = GetCurveCount();
    c->SetValues(d->pXData, d->pYData, d->nCount);
    const auto& row = kCurveColorTable[m_CurveArray.size() % kCurveColorTable.size()];
    c->m_crColor = m_ColorInfo.values[0] ? row.crDark : row.crColor;
    c->m_crColor2 = row.crColor2;
    c->m_strName = d->strName;
    c->m_strYUnit = d->strUnit;
    c->m_nDataType = 1;
    // With a reference curve the table colours just set are replaced by a fixed look. cur stays
    // usable while the array grows, because the array holds owning pointers and the curve objects
    // themselves do not move.
    if (cur) {
      c->m_crColor = c->m_crColor2 = 0xFF0000;
      c->m_nPenStyle = 5;
      c->m_nPenWidth = 1;
      c->m_crMarkColor = 0;
      c->m_nMarkStyle = 5;
      c->m_dAllXMax = cur->m_dAllXMax, c->m_dAllXMin = cur->m_dAllXMin;
      c->m_dAllYMax = cur->m_dAllYMax, c->m_dAllYMin = cur->m_dAllYMin;
      c->m_dXMax = cur->m_dXMax, c->m_dXMin = cur->m_dXMin, c->m_dYMax = cur->m_dYMax, c->m_dYMin = cur->m_dYMin;
      c->m_bCommonRange = cur->m_bCommonRange;
      c->m_bSameScale = cur->m_bSameScale;
      // The divisions are worked out from the ranges copied above, so those must come first. Shift
      // and zoom are then taken over as well, which lays the standard curve over the reference at
      // its present view.
      c->CalcInitXDiv();
      c->CalcInitYDiv();
      c->m_dXMove = cur->m_dXMove, c->m_dYMove = cur->m_dYMove;
      c->m_dXZoom = cur->m_dXZoom, c->m_dYZoom = cur->m_dYZoom;
      c->m_bShowTip = 1;
    }
    m_CurveArray.push_back(std::move(c));
  }
  if (cur) Rebuild();
  return 1;
}

void CCurveCtrlModel::DeleteStandardCurveData() {
  // Backwards again, since each erase shifts the slots behind it.
  for (int i = GetCurveCount() - 1; i >= 0; --i)
    if (m_CurveArray[i] && m_CurveArray[i]->m_nDataType == 1) m_CurveArray.erase(m_CurveArray.begin() + i);
  Rebuild();
}

int CCurveCtrlModel::GetDataType(int index) const {
  const CCurve* c = GetCurveAt(index);
  return c && c->m_nDataType == 1 ? 1 : 0;
}

// Lists the on-screen points of a curve that get a marker, for mark styles 1 and 5 only. Kind 0
// thins them by MarkerStep, held at 1 or more so that the loop always advances.
QList<KYRPOINT> CCurveCtrlModel::PointMarkers(int index) const {
  QList<KYRPOINT> points;
  const CCurve* c = GetCurveAt(index);
  if (!c || !c->m_bVisible || c->GetPointCount() == 0 || (c->m_nMarkStyle != 1 && c->m_nMarkStyle != 5)) return points;
  const int kind = CurveType();
  const int step = kind != 0 ? 1 : std::max(1, MarkerStep(index));
  const int n = c->GetPointCount();
  for (int i = 0; i < n; i += step) {
    const KYRPOINT p = c->GetScreenPoint(i);
    if (kind == 0 || kind == 4) {
      const KYRPOINT next = c->GetScreenPoint(std::min(i + step, n - 1));
      if (p.x < m_rcGrid.left && next.x < m_rcGrid.left) continue;
      // Ends the walk once a point and its successor are both right of the grid, which spares long
      // curves the rest of their points.
      if (p.x > m_rcGrid.right && next.x > m_rcGrid.right) break;
    }
    // Points exactly on the right or bottom border count here, unlike in InRect.
    if (p.x >= m_rcGrid.left && p.x <= m_rcGrid.right && p.y >= m_rcGrid.top && p.y <= m_rcGrid.bottom) points.append(p);
  }
  return points;
}

_stPretriggerDelayInfo* CCurveCtrlModel::GetCurCurvePretriggerDelayInfo() {
  CCurve* c = GetCurCurve();
  return c ? &c->m_PretriggerDelay : nullptr;
}

// Bit 1 of the flags stands for band 0 and bit 2 for band 1; kind 2 asks whether either is set, so
// flags of 2 answer 0, 1 and 1 for kinds 0, 1 and 2.
int CCurveCtrlModel::IsCurCurveShowPreTriggerDelayAera(int kind) const {
  const CCurve* c = GetCurCurve();
  if (!c) return 0;
  const int f = c->m_PretriggerDelay.nBandFlags;
  if (kind == 0) return f & 1 ? 1 : 0;
  if (kind == 1) return f & 2 ? 1 : 0;
  if (kind == 2) return f & 3 ? 1 : 0;
  return 0;
}

// Works out one pre-trigger band of the current curve in screen coordinates. bShown stays false if
// the band is switched off, its curve is missing or an index falls outside the data.
CurvePretriggerBand CCurveCtrlModel::PretriggerBand(int band) const {
  CurvePretriggerBand b;
  const CCurve* cur = GetCurCurve();
  if (!cur || !(cur->m_PretriggerDelay.nBandFlags & (band == 0 ? 1 : 2))) return b;
  const _stPretriggerDelayInfo& info = cur->m_PretriggerDelay;
  const CCurve* c = GetCurveAt(info.nCurveIndex);
  // The delay information describes a curve of a certain length; if the curve now has another
  // number of points, the positions no longer fit and no band is shown.
  if (!c || c->GetPointCount() != info.nDataCount) return b;
  // With 1000 points, 200 of them pre-trigger and trigger position 201, band 0 covers points 0 to
  // 199 and band 1 covers 200 to 999.
  const int first = band == 0 ? 0 : info.nTriggerPos - 1;
  const int last = band == 0 ? info.nPretriggerCount - 1 : info.nDataCount - 1;
  const int n = c->GetPointCount();
  if (first < 0 || first >= n || last < 0 || last >= n) return b;
  b.bShown = true;
  b.rc = KYRRECT{c->GetScreenPoint(first).x, m_rcGrid.top, c->GetScreenPoint(last).x, m_rcGrid.bottom};
  const int blank = m_pMetrics ? m_pMetrics->TextWidth(" ") : 0;
  // A band narrower than four blanks gets no label, as the text and its arrow would not fit.
  b.bLabel = !IsShowFFTArea() && b.rc.Width() >= 4 * blank;
  if (b.bLabel && m_pMetrics) {
    // The label centred on the band and on the arrow, which runs at 7 % of
    // the band's height above its bottom and stops 3 pixels before and
    // after the text.
    CurveArrowLabel& l = b.label;
    l.strText = band == 0 ? "T1" : "T2";
    const int w = m_pMetrics->TextWidth(l.strText), h = m_pMetrics->TextHeight(l.strText);
    const int y = b.rc.bottom - static_cast<int>(b.rc.Height() * 0.07);
    const int cx = b.rc.left + b.rc.Width() / 2;
    l.bShown = true;
    l.ptText = KYRPOINT{cx - w / 2, y - h / 2};
    l.arrow = CurveDoubleArrow{true, b.rc.left, b.rc.right, y, cx - w / 2 - 3, cx + w / 2 + 3};
  }
  return b;
}

// The band as it looks during a curve drag: every x value, including both arrow ends and the gap
// around the text, moves by dx, while y stays.
CurvePretriggerBand CCurveCtrlModel::ShiftedPretriggerBand(int band, int dx) const {
  CurvePretriggerBand b = PretriggerBand(band);
  if (!b.bShown) return b;
  b.rc.left += dx;
  b.rc.right += dx;
  CurveArrowLabel& l = b.label;
  if (l.bShown) {
    l.ptText.x += dx;
    l.arrow.left += dx;
    l.arrow.right += dx;
    l.arrow.gapLeft += dx;
    l.arrow.gapRight += dx;
  }
  return b;
}

// Shows a tip within 6 pixels of the border where the bands face each other, the right edge of T1
// or the left edge of T2. A visible point tip suppresses it. The owner is told only when the text
// changes, and an empty text hides the tip.
void CCurveCtrlModel::UpdatePretriggerTip(KYRPOINT p) {
  if (!m_pNotify) return;
  QString text;
  if (m_strPointTip.isEmpty() && InGrid(p)) {
    const CurvePretriggerBand t1 = PretriggerBand(0), t2 = PretriggerBand(1);
    const bool near1 = t1.bShown && p.y >= t1.rc.top && p.y <= t1.rc.bottom && std::abs(p.x - t1.rc.right) <= 6;
    const bool near2 = t2.bShown && p.y >= t2.rc.top && p.y <= t2.rc.bottom && std::abs(p.x - t2.rc.left) <= 6;
    // When both edges are in reach the nearer one wins and a tie goes to T1: with edges at 100 and
    // 104, x 102 gives text 20712 and x 103 gives 20713.
    if (near1 && near2) text = std::abs(p.x - t2.rc.left) < std::abs(p.x - t1.rc.right) ? Text(20713) : Text(20712);
    else if (near1) text = Text(20712);
    else if (near2) text = Text(20713);
  }
  if (text != m_strPretriggerTip) {
    m_strPretriggerTip = text;
    m_pNotify->PretriggerTip(!text.isEmpty(), text);
  }
}

// values[0] is the switch for the dark set: when non-zero the boxes are filled opaque black,
// otherwise white with alpha 204, and GetCurveColor then picks crDark from the table. The other
// values are plain colours.
void CCurveCtrlModel::SetBkColorInfo(const _stBkColorInfo& info) {
  m_ColorInfo = info;
  m_crBack = info.values[1];
  m_crBoxFrame = info.values[4];
  m_crZoomFrame = info.values[5];
  m_crElement = info.values[8];
  m_crSearchLine = info.values[9];
  m_crBoxFill = info.values[0] ? 0 : 0xFFFFFF;
  m_nBoxAlpha = info.values[0] ? 255 : 204;
}

int CCurveCtrlModel::SetGridColor(std::uint32_t color) {
  m_crGrid = color;
  if (m_pNotify) m_pNotify->Invalidate();
  return 1;
}

// A slot without a curve answers with the table colour for its position, repeating after the last
// row, by the same rule ResetStandardCurveData uses for a new curve.
std::uint32_t CCurveCtrlModel::GetCurveColor(unsigned index) const {
  if (const CCurve* c = GetCurveAt(static_cast<int>(index))) return c->m_crColor;
  const auto& row = kCurveColorTable[index % kCurveColorTable.size()];
  return m_ColorInfo.values[0] ? row.crDark : row.crColor;
}

std::uint32_t CCurveCtrlModel::GetCurveColor2(unsigned index) const {
  if (const CCurve* c = GetCurveAt(static_cast<int>(index))) return c->m_crColor2;
  return kCurveColorTable[index % kCurveColorTable.size()].crColor2;
}

// Stops at the shorter of the two lists: surplus flags are ignored, and curves beyond the list
// keep their setting.
void CCurveCtrlModel::SetCurveReversed(const QList<int>& flags) {
  for (int i = 0; i < GetCurveCount() && i < flags.size(); ++i)
    if (m_CurveArray[i]) m_CurveArray[i]->m_bReversed = flags[i];
}
