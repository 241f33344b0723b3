// The curve control's full drawing: the paint cycle through the off-screen
// picture, the cached steps (background, plot, grid, curves), margins,
// title, scale texts, circle labels, search point and plot frame.

#include "CurvePainter.h"
#include "CurvePaintGdi.h"
#include "CurveColor.h"
#include "MemDCEx.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>

#include <platform/numbers.h>

namespace {

using curvepaint::ClipRectOf;
using curvepaint::GdiLine;
using curvepaint::GdiRect;


}  // namespace

// QColor::fromRgb ignores the alpha bits of its argument, so the colour comes out opaque whatever
// the conversion leaves there. Translucency is applied separately, through the box alpha that
// DrawInfoBox hands to BlendFill.
QColor ColorFromRef(std::uint32_t colorRef) { return QColor::fromRgb(ArgbFromColorRef(colorRef)); }

// Styles 1 to 4 are dashed, 5 draws nothing, and 0 or an unlisted number gives a solid line. A
// width of 1 or less becomes Qt's zero-width pen, which stays one pixel wide under any transform.
QPen WinPen(int style, int width, std::uint32_t colorRef) {
  QPen pen(ColorFromRef(colorRef));
  pen.setWidth(width <= 1 ? 0 : width);
  // One-pixel lines cover both end points (the callers leave the Windows
  // end point out themselves); wider ones end flat.
  pen.setCapStyle(width <= 1 ? Qt::SquareCap : Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  // Qt measures dash patterns in pen widths, so the pixel lengths are divided by the width. Style
  // 1 at width 3 becomes {6, 2}, which is again 18 pixels of line and 6 of gap.
  const qreal w = width <= 1 ? 1.0 : width;
  switch (style) {
    case 1: pen.setDashPattern({18 / w, 6 / w}); break;
    case 2: pen.setDashPattern({3 / w, 3 / w}); break;
    case 3: pen.setDashPattern({9 / w, 6 / w, 3 / w, 6 / w}); break;
    case 4: pen.setDashPattern({9 / w, 3 / w, 3 / w, 3 / w, 3 / w, 3 / w}); break;
    case 5: pen.setStyle(Qt::NoPen); break;
    default: pen.setStyle(Qt::SolidLine); break;
  }
  return pen;
}

// The entries are read by position, so their order must stay. Entry 0 is a dark flag that
// DrawScaleTexts tests, not a colour; entry 1 backs the scale texts, entry 2 fills the plot, 8 and
// 10 colour marks and texts, and 12 the middle ring of the circle grid.
_stBkColorInfo PlainCurveTheme(bool dark) {
  _stBkColorInfo t;
  const std::uint32_t back = dark ? 0x202020 : 0xFFFFFF, plot = dark ? 0x000000 : 0xFFFFFF;
  const std::uint32_t ink = dark ? 0xFFFFFF : 0x000000;
  t.values = {dark ? 1u : 0u, back, plot, ink, ink, dark ? 0xC0C0C0u : 0x808080u, 0, 0, ink, 0x6464FF, ink, 0, 0x0000FF};
  return t;
}

CCurveCtrlPainter::CCurveCtrlPainter(CCurveCtrlModel& model) : m_Model(model) {
  const std::uint8_t alphas[8] = {0, 120, 204, 204, 0, 0, 120, 120};
  _stInfoBox* boxes[8] = {&m_AreaBox, &m_ZoomBox, &m_LoadInertiaBox, &m_OvershootBox,
                          &m_PretrigBox1, &m_PretrigBox2, &m_PretrigLabel1, &m_PretrigLabel2};
  // Alphas and boxes pair up by index, so a box added to one list needs its value at the same
  // place in the other. An alpha of 0 makes BlendFill return at once, which leaves such a box with
  // its frame alone. The two values of 204 are replaced by SyncBoxes before the first drawing.
  for (int i = 0; i < 8; ++i) boxes[i]->blend.SourceConstantAlpha = alphas[i];
  m_AreaBox.crFill = m_ZoomBox.crFill = 0xFFFAF5;
}

// Kind 0 stands in both when there is no notify object and when that object declines to answer,
// even if it wrote to the variable before returning false.
int CCurveCtrlPainter::CurveKind() const {
  int type = 0;
  if (ICurveCtrlNotify* n = m_Model.GetNotify(); n && !n->GetCurveType(type)) type = 0;
  return type;
}

// The colours and opacities the model derived from the colour set.
void CCurveCtrlPainter::SyncBoxes() {
  for (_stInfoBox* b : {&m_LoadInertiaBox, &m_OvershootBox}) {
    // Clamping comes before the narrowing cast; otherwise a model value of 300 would wrap to 44
    // and the box would turn nearly clear instead of opaque.
    b->blend.SourceConstantAlpha = static_cast<std::uint8_t>(std::clamp(m_Model.m_nBoxAlpha, 0, 255));
    b->crFill = m_Model.m_crBoxFill;
    b->crFrame = m_Model.m_crBoxFrame;
    b->pFont = m_Fonts.pSmallFont;
  }
  m_ZoomBox.crFrame = m_Model.m_crZoomFrame;
  m_PretrigBox1.crFrame = m_PretrigBox2.crFrame = m_Model.m_crSearchLine;
}

// Returns false without drawing when there is no active target or painting is switched off.
// Otherwise it draws the full picture, then the drag preview on top, and records where that
// preview stands so that a later move can erase it.
bool CCurveCtrlPainter::Paint(QPainter* target) {
  if (!target || !m_Model.m_bPaintCurve || !target->isActive()) return false;
  // Where the preview will stand: only now when this paint covers both the
  // old preview and the new one.
  const QRect preview = DragPreviewRect();
  const QRegion covered = QRegion(m_rcShownPreview) + preview;
  // The paint counts as whole when the clip leaves out no pixel of the old or new preview. With a
  // narrower clip, parts of the old preview may still be on the screen.
  const bool whole = !target->hasClipping() || (covered - target->clipRegion()).isEmpty();
  if (CMemDCEx::IsDoubleBuffered(target)) {
    // Already an off-screen picture: no second one, no copy out.
    DrawAll(target);
    DrawDragPreview(target);
  } else {
    CMemDCEx mem(target);
    QPainter* p = mem.Painter();
    // Leaving here keeps m_rcShownPreview as it was, which is right because nothing new has
    // reached the target.
    if (!p) return false;
    DrawAll(p);
    DrawDragPreview(p);
    mem.CopyOut();
  }
  // After a partial paint the bounding box of both previews is remembered, so the next
  // MoveRepaintRegion still includes leftovers of the old one.
  m_rcShownPreview = whole ? preview : covered.boundingRect();
  return true;
}

// A size match alone is not enough: the key also has to equal the one stored when the picture was
// drawn, so a changed colour or zoom at the same size makes the picture stale.
bool CCurveCtrlPainter::IsCacheCurrent() const {
  const KYRRECT& rc = m_Model.m_rcClient;
  return !m_Cache.isNull() && m_Cache.size() == QSize(rc.Width(), rc.Height()) &&
         BaseLayerKey(CurveKind()) == m_CacheKey;
}

// With a current cache, a mouse move needs just the old and new preview areas, since everything
// beneath them can be copied back. With a stale cache the whole client area must be repainted. Ask
// for this before Paint runs, because Paint overwrites m_rcShownPreview.
QRegion CCurveCtrlPainter::MoveRepaintRegion() const {
  if (!IsCacheCurrent()) {
    const KYRRECT& rc = m_Model.m_rcClient;
    return QRegion(GdiRect(rc.left, rc.top, rc.right, rc.bottom));
  }
  return QRegion(m_rcShownPreview) + DragPreviewRect();
}

// The cached picture, copied only where the target's clip lets it through.
void CCurveCtrlPainter::DrawCachedPicture(QPainter* p) {
  const KYRRECT& rc = m_Model.m_rcClient;
  if (!p->hasClipping()) {
    p->drawImage(rc.left, rc.top, m_Cache);
    return;
  }
  const QRect whole(rc.left, rc.top, m_Cache.width(), m_Cache.height());
  for (const QRect& r : p->clipRegion()) {
    const QRect part = r & whole;
    // The source rectangle is moved into the image's own coordinates. With the client corner at
    // (10, 20), a part at (110, 60) is read from (100, 40) of the cached picture.
    if (!part.isEmpty()) p->drawImage(part.topLeft(), m_Cache, part.translated(-rc.left, -rc.top));
  }
}

// What steps 1-7 draw, as numbers: a paint whose key equals the cached
// picture's draws that picture.
std::vector<double> CCurveCtrlPainter::BaseLayerKey(int kind) const {
  // Whatever DrawBackground and the methods below it read has to be represented here; a new input
  // left out would let an outdated picture be reused. A NaN among the values compares unequal to
  // itself, so it leads to a redraw and not to a stale picture.
  const CCurveCtrlModel& m = m_Model;
  std::vector<double> k;
  auto rect = [&k](const KYRRECT& r) { k.insert(k.end(), {double(r.left), double(r.top), double(r.right), double(r.bottom)}); };
  rect(m.m_rcClient);
  rect(m.m_rcGrid);
  k.insert(k.end(), {double(m.m_nGraphType), double(m.m_crBack), double(m.m_crGrid), double(m.m_nGridPenStyle),
                     double(m.m_nCurCurve), double(kind), double(m.IsCurveRectTooSmall(190, 380)),
                     double(m.m_bShowOvershoot), double(m.m_nSelOvershoot), double(m.m_nAreaState)});
  k.push_back(static_cast<double>(reinterpret_cast<std::uintptr_t>(m.m_pOvershootMap)));
  for (const QFont* f : {m_Fonts.pFont, m_Fonts.pSmallFont, m_Fonts.pBoldFont})
    k.push_back(f ? static_cast<double>(qHash(f->key())) : -1.0);
  for (std::uint32_t v : m.m_ColorInfo.values) k.push_back(v);
  for (int v : m.m_HGridLines) k.push_back(v);
  // The -1 closes the list of horizontal lines. Without it, lines {10, 20} with {30} and lines
  // {10} with {20, 30} would give the same run of numbers.
  k.push_back(-1);
  for (int v : m.m_VGridLines) k.push_back(v);
  k.push_back(-1);
  for (int i = 0; i < m.GetCurveCount(); ++i) {
    const CCurve* c = m.GetCurveAt(i);
    if (!c) {
      // A missing curve still leaves a mark, so that losing one changes the key.
      k.push_back(-2);
      continue;
    }
    k.insert(k.end(), {double(c->m_bVisible), double(c->m_crColor), double(c->m_nPenStyle), double(c->m_nPenWidth),
                       double(c->m_crMarkColor), double(c->m_nMarkStyle), double(c->GetPointCount()),
                       double(c->PointMapCount()), c->m_dXMove, c->m_dYMove, c->m_dXZoom, c->m_dYZoom,
                       c->m_dXPixPerUnit, c->m_dYPixPerUnit, c->m_dXOrigin, c->m_dYOrigin, double(c->m_bReversed),
                       double(qHash(c->m_strName)), double(c->m_PretriggerDelay.nBandFlags),
                       double(c->m_PretriggerDelay.nCurveIndex), double(c->m_PretriggerDelay.nPretriggerCount),
                       double(c->m_PretriggerDelay.nTriggerPos), double(c->m_PretriggerDelay.nDataCount)});
  }
  for (const auto& a : m.m_AuxLines) k.insert(k.end(), {a.x1, a.y1, a.x2, a.y2, double(a.bSelected)});
  return k;
}

// Steps 1 to 7 come from the cached picture where possible; steps 8 to 17 are drawn anew in each
// paint. The order matters: the margins wipe what lies outside the plot, so title and scale texts
// must follow them, and the frame goes last to lie over the plot's edge.
void CCurveCtrlPainter::DrawAll(QPainter* p) {
  if (!p) return;
  SyncBoxes();
  p->setRenderHint(QPainter::Antialiasing, false);
  p->setRenderHint(QPainter::TextAntialiasing, false);
  const KYRRECT& rc = m_Model.m_rcClient;
  const int w = rc.Width(), h = rc.Height();
  // Printing, an empty client area and one beyond the size limit bypass the cache and draw steps 1
  // to 7 straight onto the target. The cached key and picture stay untouched.
  if (CMemDCEx::IsPrinting(p) || w <= 0 || h <= 0 || w > CMemDCEx::kMaxSide || h > CMemDCEx::kMaxSide) {
    DrawBackground(p);
  } else {
    std::vector<double> key = BaseLayerKey(CurveKind());
    if (m_Cache.size() != QSize(w, h) || key != m_CacheKey) {
      // An image of the right size is reused without clearing, because the first fill in
      // DrawBackground covers the whole client area.
      if (m_Cache.size() != QSize(w, h)) m_Cache = QImage(w, h, QImage::Format_RGB32);
      QPainter cache(&m_Cache);
      cache.setRenderHint(QPainter::Antialiasing, false);
      cache.setRenderHint(QPainter::TextAntialiasing, false);
      // Shifts the client corner to the image's origin, so the drawing methods can use the same
      // client coordinates for the cache and for the target.
      cache.translate(-rc.left, -rc.top);
      DrawBackground(&cache);
      // Painting on the image ends before DrawCachedPicture reads it, and the key is stored after
      // the drawing it describes.
      cache.end();
      m_CacheKey = std::move(key);
      ++m_nCacheDraws;
    }
    DrawCachedPicture(p);
  }
  DrawMeasurement(p);            // 8
  DrawRadiusMeasurement(p);      // 9
  DrawMargins(p);                // 10
  DrawTitle(p);                  // 11
  if (m_Model.IsCurveRectTooSmall(190, 380) != 1) {  // 12
    DrawScaleTexts(p);
    DrawDivisionTexts(p);
  }
  DrawSearchPoint(p);     // 13
  DrawOvershootBox(p);    // 14
  DrawLoadInertiaBox(p);  // 15
  DrawAreaInfo(p);        // 16
  DrawPlotFrame(p);       // 17
  m_bNotifyPending = true;  // 18, after the paint
}

// Call this once painting is over. Several paints before one call result in a single round of
// notifications, and without a notify object the pending round is dropped.
void CCurveCtrlPainter::DeliverDrawnNotifications() {
  if (!m_bNotifyPending) return;
  // The flag is cleared before the calls, so a handler that gets back here does not notify twice,
  // while a paint started by a handler can request a new round.
  m_bNotifyPending = false;
  ICurveCtrlNotify* n = m_Model.GetNotify();
  if (!n) return;
  n->CurveDrawed();
  n->SelectCurveChanged(m_Model.m_nCurCurve);
  n->CurveNotify(CURVE_NOTIFY_TO_OWNER, 0);
}

// Each step paints over the ones before it, so grid and bands lie under the point markers, and the
// markers under the curves. A graph type without a case gets its plot fill but no grid.
void CCurveCtrlPainter::DrawBackground(QPainter* p) {
  if (!p) return;
  const CCurveCtrlModel& m = m_Model;
  const KYRRECT& c = m.m_rcClient;
  const KYRRECT& g = m.m_rcGrid;
  p->fillRect(GdiRect(c.left, c.top, c.right, c.bottom), ColorFromRef(m.m_crBack));  // 1
  p->fillRect(GdiRect(g.left, g.top, g.right, g.bottom), Entry(2));                   // 2
  switch (m.m_nGraphType) {                                                           // 3
    case 0: case 1: case 3: case 4: case 6: case 8: DrawGrid(p); break;
    case 2: DrawCircleGrid(p); DrawCircleSpokes(p); break;
    default: break;
  }
  DrawPretriggerAreas(p);  // 4
  DrawPointMarkers(p);     // 5
  DrawCurves(p);           // 6
  DrawAuxiliaryLines(p);   // 7
}

void CCurveCtrlPainter::DrawGrid(QPainter* p) {
  if (!p) return;
  const KYRRECT& g = m_Model.m_rcGrid;
  p->save();
  p->setPen(WinPen(m_Model.m_nGridPenStyle, 1, m_Model.m_crGrid));
  // GdiLine leaves out the end point, hence the extra 1: with the plot's right at 500 the line
  // reaches column 500. The vertical lines below stop at row bottom - 1.
  for (int y : m_Model.m_HGridLines) GdiLine(p, g.left, y, g.right + 1, y);
  for (int x : m_Model.m_VGridLines) GdiLine(p, x, g.top, x, g.bottom);
  p->restore();
}

void CCurveCtrlPainter::DrawCircleGrid(QPainter* p) {
  if (!p) return;
  const KYRRECT& g = m_Model.m_rcGrid;
  const int cx = g.left + (g.right - g.left) / 2, cy = g.top + (g.bottom - g.top) / 2;
  const int m = std::min(g.Width(), g.Height());
  p->save();
  p->setBrush(Entry(2));
  // The rings run from the largest to the smallest because each ellipse is filled; the other way
  // round, the larger ones would cover the smaller. With a shorter plot side of 350 the radii go
  // from 170 down to 110 in steps of 10, and n == 0 gives the highlighted ring at 140.
  for (int n = 3; n >= -3; --n) {
    const int r = static_cast<int>(m / 35.0 * (n + 14));
    p->setPen(WinPen(0, 1, n == 0 ? m_Model.m_ColorInfo.values[12] : m_Model.m_crGrid));
    // The Windows ellipse fills its box without the right and bottom edge.
    p->drawEllipse(QRect(cx - r, cy - r, 2 * r - 1, 2 * r - 1));
  }
  p->restore();
}

void CCurveCtrlPainter::DrawCircleSpokes(QPainter* p) {
  if (!p) return;
  const KYRRECT& g = m_Model.m_rcGrid;
  const int cx = g.left + (g.right - g.left) / 2, cy = g.top + (g.bottom - g.top) / 2;
  const double u = std::min(g.Width(), g.Height()) / 35.0;
  // Half the length of a tick. Below a shorter side of 140 pixels u is under 4, so this becomes 0,
  // both tick ends coincide and GdiLine draws no tick.
  const int t = static_cast<int>(u) / 4;
  p->save();
  p->setPen(WinPen(0, 1, m_Model.m_ColorInfo.values[8]));
  auto tr = [](double v) { return static_cast<int>(v); };
  for (int i = 0; i < 8; ++i) {
    const double a = i * M_PI / 4;
    const double s = std::sin(a), c = std::cos(a);
    for (int k = 11; k <= 17; ++k) {
      const int px = cx + tr(k * u * s), py = cy + tr(k * u * c);
      const int x1 = px + tr(t * std::sin(a - M_PI / 2)), y1 = py + tr(t * std::cos(a - M_PI / 2));
      const int x2 = px + tr(t * std::sin(a + M_PI / 2)), y2 = py + tr(t * std::cos(a + M_PI / 2));
      GdiLine(p, x1, y1, x2, y2);
      // Drawn a second time backwards, because GdiLine drops the end point of a horizontal or
      // vertical line; the two passes together cover both ends.
      GdiLine(p, x2, y2, x1, y1);
    }
    GdiLine(p, cx + tr(11 * u * s), cy + tr(11 * u * c), cx + tr(17 * u * s), cy + tr(17 * u * c));
  }
  p->restore();
}

// The curve's line: the per-column polyline of its visible slice (first,
// lowest, highest and last point of every pixel column). It covers the
// pixels the point-by-point walk covers, and a one-sample spike stays.
void CCurveCtrlPainter::DrawCurveLine(QPainter* p, const CCurve& c, int index) {
  (void)index;
  const auto& line = c.GetDrawPolyline();
  // A single point makes no line. The pen set below stays on the painter, so the caller has to
  // save and restore it.
  if (c.GetPointCount() <= 1 || line.size() < 2) return;
  QPolygon poly(static_cast<int>(line.size()));
  for (std::size_t i = 0; i < line.size(); ++i) poly.setPoint(static_cast<int>(i), line[i].x, line[i].y);
  p->setPen(WinPen(c.m_nPenStyle, c.m_nPenWidth, c.m_crColor));
  p->drawPolyline(poly);
}

void CCurveCtrlPainter::DrawCurves(QPainter* p) {
  if (!p) return;
  const CCurveCtrlModel& m = m_Model;
  p->save();
  p->setClipRect(ClipRectOf(m.m_rcGrid), Qt::IntersectClip);
  // The current curve is put at the end so that it lies on top of the others. If the current index
  // names no curve, the list holds just the rest.
  std::vector<int> order;
  for (int i = 0; i < m.GetCurveCount(); ++i)
    if (i != m.m_nCurCurve) order.push_back(i);
  if (m.GetCurveAt(m.m_nCurCurve)) order.push_back(m.m_nCurCurve);
  for (int i : order) {
    const CCurve* c = m.GetCurveAt(i);
    // Pen style 5 skips the whole curve here, so its name and overshoot markers go with its line.
    if (!c || !c->m_bVisible || c->GetPointCount() == 0 || c->m_nPenStyle == 5) continue;
    DrawCurveLine(p, *c, i);
    DrawCurveName(p, i);
    DrawOvershootMarkers(p, i);
  }
  p->restore();
}

void CCurveCtrlPainter::DrawText(QPainter* p, int x, int y, const QString& text) {
  // QPainter expects the baseline, whereas callers pass the top of the text. A top of 100 with an
  // ascent of 11 draws at 111.
  p->drawText(x, y + QFontMetrics(p->font()).ascent(), text);
}

void CCurveCtrlPainter::DrawCurveName(QPainter* p, int index) {
  if (!p) return;
  const CCurveCtrlModel& m = m_Model;
  const int type = m.m_nGraphType;
  if (type == 2 || type == 3 || type == 6 || m.IsCurveRectTooSmall(190, 380) == 1) return;
  const CCurve* c = m.GetCurveAt(index);
  // A curve whose name contains "kyr2curve", in upper or lower case, gets no label.
  if (!c || !c->m_bVisible || c->GetPointCount() == 0 || c->m_strName.isEmpty() ||
      c->m_strName.toLower().contains("kyr2curve"))
    return;
  KYRRECT r;
  if (!m.GetNameLabelRect(index, r)) return;
  p->save();
  if (m_Fonts.pSmallFont) p->setFont(*m_Fonts.pSmallFont);
  if ((type == 0 || type == 4) && index == m.m_nCurCurve) {
    p->setPen(WinPen(0, 1, c->m_crColor));
    p->setBrush(Entry(2));
    // The outline of drawRect reaches one pixel past the rectangle's width, so 1 is taken off: a
    // label from 10 to 60 is framed at columns 10 and 59.
    p->drawRect(GdiRect(r.left, r.top, r.right - 1, r.bottom - 1));
  }
  p->setPen(ColorFromRef(c->m_crColor));
  p->drawText(GdiRect(r.left + 2, r.top + 2, r.right, r.bottom), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
              c->m_strName);
  p->restore();
}

// Clears what earlier steps left outside the plot. The right and bottom strips start one pixel
// beyond the plot because the curves' clip also lets them paint column g.right and row g.bottom.
void CCurveCtrlPainter::DrawMargins(QPainter* p) {
  if (!p) return;
  const KYRRECT& g = m_Model.m_rcGrid;
  const KYRRECT& c = m_Model.m_rcClient;
  const QColor back = ColorFromRef(m_Model.m_crBack);
  // Rectangle with a one-pixel pen and a brush of one colour: the whole box.
  p->fillRect(GdiRect(0, 0, g.left - 1, g.bottom), back);
  p->fillRect(GdiRect(0, 0, g.right, g.top - 1), back);
  p->fillRect(GdiRect(0, g.bottom + 1, c.right, c.bottom), back);
  p->fillRect(GdiRect(g.right + 1, 0, c.right, c.bottom), back);
}

void CCurveCtrlPainter::DrawTitle(QPainter* p) {
  if (!p) return;
  const KYRRECT& g = m_Model.m_rcGrid;
  p->save();
  if (m_Fonts.pFont) p->setFont(*m_Fonts.pFont);
  p->setPen(ColorFromRef(m_Model.m_crText));
  const int h = QFontMetrics(p->font()).height();
  p->drawText(GdiRect(g.left, g.top - h - 4, g.right, g.top - 3), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
              m_Model.m_strTitle);
  p->restore();
}

// Estimates how many scale texts to skip so that they do not collide. Axis 1 compares the width of
// all X texts plus ten letters with the plot's width; other values compare ten text heights,
// spread by 0.518, with its height. At text height 14 and plot height 200 the ratio is about 1.35,
// which gives step 2. The painter's current font is measured, so set it first. An empty plot
// returns 0 with step 1.
int CCurveCtrlPainter::CalcLabelStep(QPainter* p, int axis, int& step) const {
  const KYRRECT& g = m_Model.m_rcGrid;
  step = 1;
  if (g.Width() <= 0 || g.Height() <= 0) return 0;
  const QFont font = p ? p->font() : (m_Fonts.pSmallFont ? *m_Fonts.pSmallFont : QFont());
  const QFontMetrics fm(font);
  const QString joined = m_Model.m_XScaleTexts.join(QString()) + "aaaaaaaaaa";
  const double w = fm.horizontalAdvance(joined), h = fm.height();
  const double ratio = axis == 1 ? w / g.Width() : (10 * h / 0.518) / g.Height();
  if (ratio <= 1) step = 1;
  else if (ratio <= 2) step = 2;
  else if (ratio <= 5) step = 5;
  else if (ratio <= 10) step = 10;
  else step = 1;
  return 1;
}

void CCurveCtrlPainter::DrawScaleTexts(QPainter* p) {
  if (!p || !m_Model.m_bShowScaleTag) return;
  const CCurveCtrlModel& m = m_Model;
  const KYRRECT& g = m.m_rcGrid;
  p->save();
  p->setBackgroundMode(Qt::OpaqueMode);  // the Windows default text background
  p->setBackground(Entry(1));
  p->setPen(ColorFromRef(m.m_crText));
  if (m_Fonts.pSmallFont) p->setFont(*m_Fonts.pSmallFont);
  const QFontMetrics fm(p->font());
  const CCurve* cur = m.GetCurCurve();
  if (m.m_nGraphType != GRAPH_CIRCLE && m.GetCurveCount() > 0) {
    if (!cur) {
      p->restore();
      return;
    }
    const int gap = fm.height() / 3 + 1;
    int step = 1;
    CalcLabelStep(p, 1, step);
    step = std::max(step, 1);
    for (int i = 0; i < m.m_XTagPos.size() && i < m.m_XScaleTexts.size(); i += step) {
      const QString& t = m.m_XScaleTexts[i];
      const int w = fm.horizontalAdvance(t), h = fm.height();
      // The text ends half a text height to the right of its tag. For a tag at 200, a width of 30
      // and a height of 14 it runs from 177 to 207.
      DrawText(p, m.m_XTagPos[i] + h / 2 - w, g.bottom + gap, t);
    }
    if (const QString u = BracketedUnit(cur->GetXUnit()); !u.isEmpty()) {
      const int w = fm.horizontalAdvance(u), h = fm.height();
      DrawText(p, g.right + h / 2 - w, g.bottom + h + gap - 1, u);
    }
    if (m.m_nGraphType == 0 || m.m_nGraphType == 4)
      p->setPen(ColorFromRef(m.m_ColorInfo.values[0] ? m.m_crText : cur->m_crColor));
    CalcLabelStep(p, 0, step);
    step = std::max(step, 1);
    const int testGap = fm.height() / 3 + 1;  // height of "Test" / 3 + 1
    const int count = std::min<int>(m.m_YTagPos.size(), m.m_YScaleTexts.size());
    const bool bits = cur->m_nValueKind != 0;
    for (int i = 0; i < count; i += step) {
      const QString& t = m.m_YScaleTexts[i];
      if (t.isEmpty()) continue;
      const int w = fm.horizontalAdvance(t), h = fm.height();
      // When the curve's value kind is not 0, Y texts need room between the first two tags: at a
      // text height of 14 they must be more than 24 pixels apart, or none of the texts is drawn.
      if (bits && count >= 2 && !(std::abs(m.m_YTagPos[1] - m.m_YTagPos[0]) > 2 * h - 4)) continue;
      DrawText(p, g.left - w - testGap, m.m_YTagPos[i] - h + 2, t);
    }
    if (const QString u = BracketedUnit(cur->GetYUnit()); !u.isEmpty()) {
      const int w = fm.horizontalAdvance(u), h = fm.height();
      DrawText(p, g.left - w - gap, g.top - 2 * h + 1, u);
    }
  }
  p->restore();
  DrawCircleLabels(p);
}

void CCurveCtrlPainter::DrawCircleLabels(QPainter* p) {
  if (!p) return;
  CCurveCtrlModel& m = m_Model;
  const CCurve* cur = m.GetCurCurve();
  if (m.m_nGraphType != GRAPH_CIRCLE || !cur) return;
  p->save();
  p->setPen(Entry(10));
  p->setBackgroundMode(Qt::OpaqueMode);
  p->setBackground(Entry(2));
  if (m_Fonts.pSmallFont) p->setFont(*m_Fonts.pSmallFont);
  const QFontMetrics fm(p->font());
  // A division count near zero is replaced by 35 in the model itself, which keeps the division
  // below finite.
  if (std::fabs(m.m_dCircleDivCount) < 1e-8) m.m_dCircleDivCount = 35.0;
  const KYRRECT& g = m.m_rcGrid;
  const int W = g.Width();
  const double d = std::min(g.Width(), g.Height()) / m.m_dCircleDivCount;
  const int cx = g.left + (g.right - g.left) / 2, cy = g.top + (g.bottom - g.top) / 2;
  const QString xu = cur->GetXUnit(), yu = cur->GetYUnit();
  // The X unit ends near the outer ring at the right, and the Y unit below starts near its top. In
  // a square plot of 350 with 35 divisions, d is 10, so the offset from the centre is 170, the
  // outer ring's radius.
  if (!xu.isEmpty())
    DrawText(p, cx - static_cast<int>(0.5 * d - 0.5 * W) - fm.horizontalAdvance(xu), cy - static_cast<int>(d / -3.0), xu);
  if (!yu.isEmpty())
    DrawText(p, cx - static_cast<int>(d / 3.0) - fm.horizontalAdvance(yu), cy - static_cast<int>(0.5 * W - 0.5 * d), yu);
  p->restore();
}

void CCurveCtrlPainter::DrawSearchPoint(QPainter* p) {
  if (!p) return;
  CCurveCtrlModel& m = m_Model;
  const int type = m.m_nGraphType;
  CCurve* cur = m.GetCurCurve();
  if ((type != 1 && type != 4 && type != 8) || !m.m_bShowSearchPoint || !cur) return;
  const int n = cur->GetPointCount();
  if (n == 0) return;
  const KYRRECT& g = m.m_rcGrid;
  // Positions beyond the first or last point take that end point. Between them the curve is asked
  // for the index; its return value is not used, so idx starts at 0 and the result is clamped to a
  // valid index.
  auto nearestTo = [&](int x) {
    if (x <= cur->GetScreenPoint(0).x) return 0;
    if (x >= cur->GetScreenPoint(n - 1).x) return n - 1;
    int idx = 0;
    cur->GetPointIndexAtPixel(x, idx, 2);
    return std::clamp(idx, 0, n - 1);
  };
  // An index past the end, for instance after the curve got shorter, moves to the point at the
  // plot's right edge, and a negative one to the left edge. The corrected index is stored in the
  // model.
  if (m.m_nSearchPointIndex >= n) m.m_nSearchPointIndex = nearestTo(g.right - 1);
  else if (m.m_nSearchPointIndex < 0) m.m_nSearchPointIndex = nearestTo(g.left + 1);
  const int idx = m.m_nSearchPointIndex;
  const KYRPOINT pt = cur->GetScreenPoint(idx);
  int x = pt.x;
  // Here the line marks the first visible curve whose area starts and ends at the same point, and
  // stands at the plot's right edge if there is none.
  if (type == 4) {
    x = g.right - 1;
    for (int i = 0; i < m.GetCurveCount(); ++i) {
      const CCurve* c = m.GetCurveAt(i);
      if (c && c->m_bVisible && c->m_nAreaStart >= 0 && c->m_nAreaStart == c->m_nAreaEnd && c->GetPointCount() > 0) {
        x = c->GetScreenPoint(c->m_nAreaStart).x;
        break;
      }
    }
  }
  p->save();
  p->setPen(WinPen(0, 2, type == 1 ? cur->m_crColor : m.m_crSearchLine));
  // No clip is set in this method, so these range tests are what keeps the lines inside the plot.
  if (x >= g.left && x <= g.right) GdiLine(p, x, g.top, x, g.bottom);
  if (type == 1 && pt.y >= g.top && pt.y <= g.bottom) GdiLine(p, g.left - 1, pt.y, g.right, pt.y);
  if (type == 1) {
    if (m_Fonts.pSmallFont) p->setFont(*m_Fonts.pSmallFont);
    const QFontMetrics fm(p->font());
    const double xv = cur->GetXValue(idx);
    const double yv = cur->m_YArray.GetSize() ? cur->GetYValue(idx) : -1.0;
    const QString tx = QString::fromStdString(platform::FormatC("X:%f", xv));
    const QString ty = QString::fromStdString(platform::FormatC("Y:%f", yv));
    const int wide = std::max(fm.horizontalAdvance(tx), fm.horizontalAdvance(ty)), h = fm.height();
    int ax = std::clamp(pt.x, g.left, g.right), ay = std::clamp(pt.y, g.top, g.bottom);
    // Text that would pass the right edge moves to the left of the point. With the edge at 500, a
    // point at 450 and 80 pixels of text, ax becomes 368 and the text runs from 370 to 450. Near
    // the top edge the two lines go below the point instead of above it.
    if (ax + wide + 2 > g.right) ax -= wide + 2;
    if (ay - 2 * h < g.top) ay += 2 * h;
    p->setPen(Entry(8));
    DrawText(p, ax + 2, ay - 2 * h, tx);
    DrawText(p, ax + 2, ay - h, ty);
  }
  p->restore();
}

void CCurveCtrlPainter::DrawPlotFrame(QPainter* p) {
  if (!p) return;
  const KYRRECT& g = m_Model.m_rcGrid;
  p->save();
  p->setPen(WinPen(0, 2, m_Model.m_ColorInfo.values[3]));
  // The path ends one pixel above its start because a two-pixel pen has flat ends, which would
  // otherwise leave a notch in the upper left corner.
  const QPoint path[] = {{g.left - 1, g.top - 1}, {g.right + 2, g.top - 1}, {g.right + 2, g.bottom + 2},
                         {g.left - 1, g.bottom + 2}, {g.left - 1, g.top - 2}};
  p->drawPolyline(path, 5);
  p->restore();
}
