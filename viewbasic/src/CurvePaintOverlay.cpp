// What the curve control draws over its curves: pre-trigger bands, point
// and overshoot markers, auxiliary lines, measurement and radius marks,
// division texts, the overshoot and load-inertia boxes, the area band with
// its letters and FFT labels, the translucent info boxes and the drag
// preview.

#include "CurvePainter.h"
#include "CurvePaintGdi.h"
#include "MemDCEx.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPaintEngine>
#include <QPolygon>
#include <QRegion>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>

namespace {

using curvepaint::ClipRectOf;
using curvepaint::GdiLine;
using curvepaint::GdiRect;

// Blends a solid colour with a constant alpha onto the device pixels as
// AlphaBlend does (round(a * fill + (1 - a) * under)), within the painter's
// clip and the engine's system clip (a widget's paint region). The pixels
// are those of the image the engine paints on: the target image, or a
// widget's backing store. Falls back to the painter's own blending on other
// devices and under scaling transforms.
void BlendFill(QPainter* p, const QRect& rect, const QColor& fill, int alpha) {
  // An alpha of 0 or less leaves the pixels alone, which is how boxes that consist of a frame
  // alone are drawn.
  if (alpha <= 0 || rect.isEmpty()) return;
  QPaintEngine* engine = p->paintEngine();
  QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
  QImage* image = device && device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
  const QTransform t = p->deviceTransform();
  // A pure shift keeps the rectangle aligned to whole pixels. Under any other transform the pixel
  // loop could not map it, so the painter does the blending.
  const bool plain = t.type() <= QTransform::TxTranslate;
  const bool pixels = image && (image->format() == QImage::Format_RGB32 || image->format() == QImage::Format_ARGB32 ||
                                image->format() == QImage::Format_ARGB32_Premultiplied);
  if (!pixels || !plain) {
    p->fillRect(rect, QColor(fill.red(), fill.green(), fill.blue(), alpha));
    return;
  }
  // The rectangle and the painter's clip are in logical coordinates and have to be intersected
  // before the shift into device pixels; the image bounds and the system clip are already in
  // device pixels. The cut with the image bounds also keeps the loop below from writing outside
  // the image's memory.
  QRegion area(rect);
  if (p->hasClipping()) area &= p->clipRegion();
  area.translate(qRound(t.dx()), qRound(t.dy()));
  area &= image->rect();
  if (const QRegion system = engine->systemClip(); !system.isEmpty()) area &= system;
  // One table per channel: the blended value of every value under it.
  std::array<std::array<std::uint8_t, 256>, 3> mix;
  const int fills[3] = {fill.red(), fill.green(), fill.blue()};
  // Adding 127 before dividing by 255 rounds to the nearest value. Fill 200 over 100 at alpha 120
  // gives (24000 + 13500 + 127) / 255 = 147. The 768 results are worked out once, so a large area
  // costs just lookups per pixel.
  for (int c = 0; c < 3; ++c)
    for (int under = 0; under < 256; ++under)
      mix[c][under] = static_cast<std::uint8_t>((fills[c] * alpha + under * (255 - alpha) + 127) / 255);
  uchar* const bits = image->bits();
  const qsizetype stride = image->bytesPerLine();
  for (const QRect& r : area) {
    for (int y = r.top(); y <= r.bottom(); ++y) {
      QRgb* line = reinterpret_cast<QRgb*>(bits + y * stride);
      for (int x = r.left(); x <= r.right(); ++x) {
        const QRgb u = line[x];
        // qRgb sets the alpha to 255, so blended pixels are stored as opaque.
        line[x] = qRgb(mix[0][qRed(u)], mix[1][qGreen(u)], mix[2][qBlue(u)]);
      }
    }
  }
}

}  // namespace

// Fill, frame and text are laid down in that order. The text takes the pen the caller set
// beforehand, since DrawBoxFrame restores the painter after using its own pen.
void CCurveCtrlPainter::DrawInfoBox(QPainter* p, _stInfoBox* box, const QString& text, int sides, int penStyle,
                                    const QString& separators) {
  if (!p || !box) return;
  p->save();
  if (box->pFont) p->setFont(*box->pFont);
  if (box->bAutoSize) {
    // A box that sizes itself has no size without text and is skipped. A box with a fixed
    // rectangle is still drawn, which the bands, the rubber band and the area frame need because
    // they pass an empty string.
    if (text.isEmpty()) {
      p->restore();
      return;
    }
    MeasureInfoBox(p, text, box);
  }
  const KYRRECT& r = box->rc;
  BlendFill(p, GdiRect(r.left, r.top, r.right, r.bottom), ColorFromRef(box->crFill), box->blend.SourceConstantAlpha);
  DrawBoxFrame(box, p, sides, penStyle, r.left, r.top, r.right, r.bottom);
  if (!text.isEmpty()) DrawWrappedText(p, text, separators, r.left + 5, r.top + 2, r.right, r.bottom + 5);
  p->restore();
}

void CCurveCtrlPainter::SetBoxRectAndDraw(_stInfoBox* box, QPainter* p, const QString& text, int sides, int penStyle,
                                          int left, int top, int right, int bottom) {
  // The rectangle stays in the box after the call. If the box sizes itself, DrawInfoBox then keeps
  // just the corner or centre chosen by its anchor and works out the rest from the text.
  if (!box) return;
  box->rc = KYRRECT{left, top, right, bottom};
  DrawInfoBox(p, box, text, sides, penStyle, "\r");
}

// Replaces the box rectangle with one that fits the text, so the anchored corner must be set
// before. Empty text leaves the rectangle as it is.
void CCurveCtrlPainter::MeasureInfoBox(QPainter* p, const QString& text, _stInfoBox* box) const {
  if (!box || text.isEmpty()) return;
  const QFontMetrics fm(box->pFont ? *box->pFont : (p ? p->font() : QFont()));
  int widest = 0, lines = 0;
  qsizetype from = 0;
  while (true) {
    const qsizetype at = text.indexOf("\r\n", from);
    QString line = text.mid(from, at < 0 ? -1 : at - from);
    while (!line.isEmpty() && line.back().isSpace()) line.chop(1);
    widest = std::max(widest, fm.horizontalAdvance(line));
    ++lines;
    if (at < 0) break;
    // DrawInfoBox's callers here break lines at "\r" alone, so the "\n" is laid out as the first
    // character of the next line. Measuring it there as well keeps the box wide enough.
    from = at + 1;  // the next line starts one character after the "\r"
  }
  // The 10 matches the 5 pixels DrawInfoBox leaves before the text plus as much after it, and
  // height + 2 is the line height in DrawWrappedText. Three lines of height 14 with a widest line
  // of 80 give a box of 90 by 52.
  const int width = widest + 10, height = (fm.height() + 2) * lines + 4;
  KYRRECT& r = box->rc;
  // Anchors 0 to 3 hold the upper left, lower left, upper right and lower right corner in place;
  // other values hold the centre. Halving rounds down there, so a width of 91 yields a box of 90.
  switch (box->nAnchor) {
    case 0: r.right = r.left + width; r.bottom = r.top + height; break;
    case 1: r.right = r.left + width; r.top = r.bottom - height; break;
    case 2: r.left = r.right - width; r.bottom = r.top + height; break;
    case 3: r.left = r.right - width; r.top = r.bottom - height; break;
    default: {
      const int cx = r.left + r.Width() / 2, cy = r.top + r.Height() / 2;
      r = KYRRECT{cx - width / 2, cy - height / 2, cx + width / 2, cy + height / 2};
    }
  }
}

// The sides are bits: 8 top, 4 bottom, 2 left, 1 right, so 15 draws all four and 0 draws no frame.
void CCurveCtrlPainter::DrawBoxFrame(_stInfoBox* box, QPainter* p, int sides, int penStyle, int left, int top, int right,
                                     int bottom) {
  if (!p || !box || sides <= 0) return;
  p->save();
  p->setPen(WinPen(penStyle, box->nFrameWidth, box->crFrame));
  if (sides & 8) GdiLine(p, left, top, right, top);
  // Reaches one pixel further than the top line to fill the lower right corner, which the
  // right-hand line leaves out as its end point. The other corners are start points of some line
  // when all sides are drawn.
  if (sides & 4) GdiLine(p, left, bottom, right + 1, bottom);
  if (sides & 2) GdiLine(p, left, top, left, bottom);
  if (sides & 1) GdiLine(p, right, top, right, bottom);
  p->restore();
}

// Lays the text out character by character with the painter's current font and pen. A separator
// starts a new line and is not drawn itself; a character that would pass the right edge wraps.
void CCurveCtrlPainter::DrawWrappedText(QPainter* p, const QString& text, const QString& separators, int left, int top,
                                        int right, int bottom) {
  if (!p || text.isEmpty()) return;
  const QFontMetrics fm(p->font());
  const int lineHeight = fm.boundingRect(text.left(1)).height() > 0 ? fm.height() + 2 : fm.height() + 2;
  int x = left, y = top;
  for (const QChar ch : text) {
    if (separators.contains(ch)) {
      x = left;
      y += lineHeight;
      continue;
    }
    const int w = fm.horizontalAdvance(ch);
    if (x + w > right) {
      if (ch.isSpace()) continue;  // a blank at the edge starts no line of its own
      x = left;
      y += lineHeight;
      // On a wrap, the text stops if the new line would not fit completely above the bottom. Lines
      // begun by a separator are not tested, and DrawInfoBox passes a bottom 5 pixels below its
      // box.
      if (y + lineHeight > bottom) return;
    }
    p->drawText(x, y + fm.ascent(), QString(ch));
    x += w;
  }
}

// The shaft is drawn in two pieces so that the label can stand between gapLeft and gapRight.
// GdiLine leaves the tip pixel at the right out of the shaft, and the slanted head lines, which
// keep both ends, fill it.
void CCurveCtrlPainter::DrawDoubleArrow(QPainter* p, const CurveDoubleArrow& a) {
  if (!a.bShown) return;
  GdiLine(p, a.left, a.y, a.gapLeft, a.y);
  GdiLine(p, a.gapRight, a.y, a.right, a.y);
  GdiLine(p, a.left, a.y, a.left + 5, a.y - 5);
  GdiLine(p, a.left, a.y, a.left + 5, a.y + 5);
  GdiLine(p, a.right, a.y, a.right - 5, a.y - 5);
  GdiLine(p, a.right, a.y, a.right - 5, a.y + 5);
}

// A band as the model laid it out: the shaded box framed in entry 9, and
// its label with the double arrow (entry 9) and the text (entry 10).
void CCurveCtrlPainter::DrawPretriggerBand(QPainter* p, int band, const CurvePretriggerBand& b) {
  // Serves both the cached bands and the ones shown while dragging; the layout comes in ready from
  // the model, and the box just keeps the last rectangle it was given.
  if (!b.bShown) return;
  const KYRRECT& g = m_Model.m_rcGrid;
  p->save();
  // Unlike the curves' clip, this one grows by a pixel at the bottom but not at the right.
  p->setClipRect(GdiRect(g.left, g.top, g.right, g.bottom + 1), Qt::IntersectClip);
  _stInfoBox* box = band == 0 ? &m_PretrigBox1 : &m_PretrigBox2;
  box->rc = b.rc;
  DrawInfoBox(p, box, QString(), 15, 2, "\r");
  if (b.bLabel && b.label.bShown) {
    if (m_Fonts.pSmallFont) p->setFont(*m_Fonts.pSmallFont);
    p->setPen(WinPen(0, 1, m_Model.m_crSearchLine));
    DrawDoubleArrow(p, b.label.arrow);
    p->setPen(Entry(10));
    p->setBackgroundMode(Qt::TransparentMode);
    DrawText(p, b.label.ptText.x, b.label.ptText.y, b.label.strText);
  }
  p->restore();
}

void CCurveCtrlPainter::DrawPretriggerAreas(QPainter* p) {
  if (!p) return;
  for (int band = 0; band < 2; ++band) DrawPretriggerBand(p, band, m_Model.PretriggerBand(band));
}

void CCurveCtrlPainter::DrawPointMarkers(QPainter* p) {
  if (!p) return;
  const CCurveCtrlModel& m = m_Model;
  p->save();
  p->setClipRect(ClipRectOf(m.m_rcGrid), Qt::IntersectClip);
  // Same order as in DrawCurves, so the current curve's markers cover those of the others.
  std::vector<int> order;
  for (int i = 0; i < m.GetCurveCount(); ++i)
    if (i != m.m_nCurCurve) order.push_back(i);
  if (m.GetCurveAt(m.m_nCurCurve)) order.push_back(m.m_nCurCurve);
  for (int i : order) {
    const CCurve* c = m.GetCurveAt(i);
    if (!c) continue;
    // There is no test for visibility here; a curve is passed over when the model returns no
    // marker points for it.
    const QList<KYRPOINT> points = m.PointMarkers(i);
    if (points.isEmpty()) continue;
    p->setPen(WinPen(0, 1, c->m_crMarkColor));
    p->setBrush(Entry(2));
    for (const KYRPOINT& q : points) {
      if (c->m_nMarkStyle == 1) {
        p->drawEllipse(QRect(q.x - 2, q.y - 2, 4, 4));
      } else {
        // Four strokes from the centre make a diagonal cross. GdiLine shortens horizontal and
        // vertical lines alone, so these keep their outer pixels and the cross is even.
        GdiLine(p, q.x, q.y, q.x - 3, q.y - 3);
        GdiLine(p, q.x, q.y, q.x + 3, q.y - 3);
        GdiLine(p, q.x, q.y, q.x - 3, q.y + 3);
        GdiLine(p, q.x, q.y, q.x + 3, q.y + 3);
      }
    }
  }
  p->restore();
}

// Runs inside DrawCurves for one curve at a time and relies on the plot clip set there.
void CCurveCtrlPainter::DrawOvershootMarkers(QPainter* p, int index) {
  const QList<CurveOvershootMarker> markers = m_Model.OvershootMarkers(index);
  const CCurve* c = m_Model.GetCurveAt(index);
  if (markers.isEmpty() || !c) return;
  p->save();
  if (m_Fonts.pSmallFont) p->setFont(*m_Fonts.pSmallFont);
  for (const CurveOvershootMarker& mk : markers) {
    const KYRRECT& r = mk.rc;
    p->setPen(ColorFromRef(c->m_crColor));
    p->drawText(GdiRect(r.left, r.top, r.right, r.bottom), Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
                QString("[%1]").arg(mk.nNumber));
    if (mk.bFramed) {
      p->setPen(WinPen(0, 1, c->m_crColor));
      p->setBrush(Qt::NoBrush);
      // The frame leaves some space around the number: a marker from 10 to 30 is outlined at
      // columns 8 and 31.
      p->drawRect(GdiRect(r.left - 2, r.top - 2, r.right + 1, r.bottom + 1));
    }
  }
  p->restore();
}

void CCurveCtrlPainter::DrawAuxiliaryLines(QPainter* p) {
  if (!p || m_Model.m_AuxLines.isEmpty()) return;
  const CCurveCtrlModel& m = m_Model;
  p->save();
  p->setClipRect(ClipRectOf(m.m_rcGrid), Qt::IntersectClip);
  p->setPen(WinPen(0, 1, m.m_ColorInfo.values[8]));
  for (const _stAuxiliaryLine& a : m.m_AuxLines) {
    KYRPOINT p1, p2;
    // Both ends must convert to pixels, otherwise the line is left out together with its end
    // circles.
    if (!m.DataToPixel(a.x1, a.y1, p1) || !m.DataToPixel(a.x2, a.y2, p2)) continue;
    p->drawLine(p1.x, p1.y, p2.x, p2.y);
    if (a.bSelected) {
      p->setBrush(Qt::NoBrush);
      p->drawEllipse(QRect(p1.x - 2, p1.y - 2, 4, 4));
      p->drawEllipse(QRect(p2.x - 2, p2.y - 2, 4, 4));
    }
  }
  p->restore();
}

// Pen and brush stay changed afterwards, so callers save the painter. The cross arms reach 8
// pixels from the centre, which the hover marker's reach of 10 in DragPreviewRect has to cover.
void CCurveCtrlPainter::DrawMarkerPoint(QPainter* p, KYRPOINT pt, std::uint32_t color, bool cross) {
  p->setPen(WinPen(0, 1, color));
  p->setBrush(ColorFromRef(color));
  p->drawEllipse(QRect(pt.x - 4, pt.y - 4, 8, 8));
  if (cross) {
    p->drawLine(pt.x, pt.y - 8, pt.x, pt.y + 8);
    p->drawLine(pt.x - 8, pt.y, pt.x + 8, pt.y);
  }
}

void CCurveCtrlPainter::DrawMeasurement(QPainter* p) {
  if (!p) return;
  const CCurveCtrlModel& m = m_Model;
  const int state = m.m_nMeasureState;
  if (state != MEASURE_FIRST_POINT && state != MEASURE_BOTH_POINTS) return;
  // A point's pixel and colour; false when it is not to be drawn.
  auto locate = [&](const _MEASUREPOINT& mp, KYRPOINT& px, std::uint32_t& color) {
    color = m.m_ColorInfo.values[8];
    if (mp.bOnCurve) {
      const CCurve* c = m.GetCurveAt(mp.nCurveIndex);
      if (!c || !c->m_bVisible || mp.nPointIndex < 0 || mp.nPointIndex >= c->GetPointCount()) return false;
      px = c->GetScreenPoint(mp.nPointIndex);
      color = c->m_crMarkColor;
      return true;
    }
    return m.DataToPixel(mp.x, mp.y, px);
  };
  p->save();
  p->setClipRect(ClipRectOf(m.m_rcGrid), Qt::IntersectClip);
  KYRPOINT a, b;
  std::uint32_t ca = 0, cb = 0;
  const bool hasA = locate(m.m_MeasureFirst, a, ca);
  if (state == MEASURE_FIRST_POINT) {
    if (hasA) DrawMarkerPoint(p, a, ca, true);
  } else {
    const bool hasB = locate(m.m_MeasureSecond, b, cb);
    // The connecting line needs both ends, but one end that can be located is still marked. The
    // markers come after the line so that their filled discs cover its ends, and the cross shows
    // which point is active.
    if (hasA && hasB) {
      p->setPen(WinPen(0, 1, m.m_ColorInfo.values[8]));
      p->drawLine(a.x, a.y, b.x, b.y);
    }
    if (hasA) DrawMarkerPoint(p, a, ca, m.m_nMeasureActive == 0);
    if (hasB) DrawMarkerPoint(p, b, cb, m.m_nMeasureActive == 1);
  }
  p->restore();
}

void CCurveCtrlPainter::DrawRadiusMeasurement(QPainter* p) {
  if (!p || m_Model.m_nRadiusState != 3) return;
  const CCurveCtrlModel& m = m_Model;
  const CCurve* c = m.GetCurCurve();
  if (!c) return;
  const KYRRECT& g = m.m_rcGrid;
  // The rectangles back into pixels from the view's left X and upper Y (the
  // plot's corner), as the release took them from pixels.
  _DBRECT view;
  // Without a view area there is no origin to convert from, so nothing is drawn.
  if (!m.GetCurveArea(view)) return;
  p->save();
  p->setClipRect(ClipRectOf(g), Qt::IntersectClip);
  m_AreaBox.crFrame = m.m_ColorInfo.values[8];
  for (const _DBRECT& r : m.m_RadiusRects) {
    const double sx = c->m_dXZoom * c->m_dXPixPerUnit, sy = c->m_dYZoom * c->m_dYPixPerUnit;
    const double leftX = view.x1, upperY = view.y1;
    // Y runs upwards in the data and downwards in pixels, hence upperY minus the value. With a
    // left X of 2, 50 pixels per unit and the plot starting at 40, an x1 of 3 lands on 40 + 50 =
    // 90.
    const int l = g.left + static_cast<int>((r.x1 - leftX) * sx), t = g.top + static_cast<int>((upperY - r.y1) * sy);
    const int rr = g.left + static_cast<int>((r.x2 - leftX) * sx), b = g.top + static_cast<int>((upperY - r.y2) * sy);
    // DrawAreaInfo uses the same box later in the paint; both set rectangle and frame colour
    // before drawing, so neither depends on what the other left.
    m_AreaBox.rc = KYRRECT{l, t, rr, b};
    DrawInfoBox(p, &m_AreaBox, QString(), 15, 0, "\r");
  }
  p->restore();
}

void CCurveCtrlPainter::DrawDivisionTexts(QPainter* p) {
  if (!p) return;
  const CCurveCtrlModel& m = m_Model;
  const KYRRECT& g = m.m_rcGrid;
  QStringList lines;
  if (m.m_nGraphType == GRAPH_CIRCLE) {
    if (!m.m_strRoundDivInfo.isEmpty()) lines << m.m_strRoundDivInfo;
  } else if (m.m_nGraphType == GRAPH_RANDOM || m.m_nGraphType == GRAPH_RANDOM2 || m.m_nGraphType == GRAPH_TORQUE) {
    lines = m.DivisionInfoTexts();
  }
  if (lines.isEmpty()) return;
  p->save();
  if (m_Fonts.pSmallFont) p->setFont(*m_Fonts.pSmallFont);
  p->setPen(Entry(10));
  p->setBackgroundMode(Qt::OpaqueMode);
  p->setBackground(Entry(2));
  const QFontMetrics fm(p->font());
  const int h = fm.height();
  if (m.m_nGraphType == GRAPH_CIRCLE) {
    DrawText(p, g.right - fm.horizontalAdvance(lines[0]) - 16, g.bottom - h - 16, lines[0]);
  } else {
    // The first line's width fixes the column for all lines, so they share a left edge. With a
    // text height of 14 and the plot's bottom at 300, two lines start at 256 and 270 and leave 16
    // pixels below.
    const int x = g.right - fm.horizontalAdvance(lines[0]) - 16;
    for (int i = 0; i < lines.size(); ++i) DrawText(p, x, g.bottom - 2 * h - 16 + i * h, lines[i]);
  }
  p->restore();
}

void CCurveCtrlPainter::DrawOvershootBox(QPainter* p) {
  if (!p || !m_Fonts.pSmallFont || m_Model.IsCurveRectTooSmall(190, 380) == 1) return;
  CCurveCtrlModel& m = m_Model;
  const QString text = m.OvershootBoxText();
  const CCurve* c = m.GetCurveAt(m.m_nSelOvershoot);
  if (text.isEmpty() || !c) return;
  // The fitted rectangle goes back into the model, so the next paint starts from it, and the box
  // is drawn from that same rectangle.
  m.m_rcOvershoot = m.FitInfoBox(m.m_rcOvershoot, text);
  m_OvershootBox.rc = m.m_rcOvershoot;
  p->save();
  // This pen colours the text; the frame takes its colour from the box.
  p->setPen(ColorFromRef(c->m_crColor));
  DrawInfoBox(p, &m_OvershootBox, text, 15, 0, "\r");
  p->restore();
}

void CCurveCtrlPainter::DrawLoadInertiaBox(QPainter* p) {
  CCurveCtrlModel& m = m_Model;
  // The box is left out without a small font, when it is switched off, or when the plot is too
  // small to hold it.
  if (!p || !m_Fonts.pSmallFont || !m.m_bShowLoadInertia || m.IsCurveRectTooSmall(190, 380) == 1) return;
  m.m_rcLoadInertia = m.FitInfoBox(m.m_rcLoadInertia, m.m_strLoadInertia);
  m_LoadInertiaBox.rc = m.m_rcLoadInertia;
  p->save();
  p->setPen(Entry(10));
  DrawInfoBox(p, &m_LoadInertiaBox, m.m_strLoadInertia, 15, 0, "\r");
  p->restore();
}

void CCurveCtrlPainter::DrawAreaInfo(QPainter* p) {
  if (!p) return;
  CCurveCtrlModel& m = m_Model;
  const bool fft = m.IsShowFFTArea() == 1, selected = m.IsAeraSelected() == 1;
  if (!fft && !selected) return;
  p->save();
  p->setClipRect(ClipRectOf(m.m_rcGrid), Qt::IntersectClip);
  // Has to run before the drawing below, because the frame, the letters and the FFT labels all
  // read m_rcArea.
  m.CalcAreaRect();
  m_AreaBox.rc = m.m_rcArea;
  m_AreaBox.crFrame = m.m_ColorInfo.values[8];
  DrawInfoBox(p, &m_AreaBox, QString(), m.m_nAreaFrameSides, 0, "\r");
  p->setBackground(Entry(2));
  if (fft) {
    DrawFFTAreaMarks(p);
    // The FFT area shows its letters at the top alone, as DrawFFTLabels puts A and B with their
    // values near the bottom. A plain selection uses mode 2, which repeats the letters there. When
    // both states are on, the FFT form is drawn.
    DrawAreaLetters(p, 0, "A", "B", 3);
  } else {
    DrawAreaLetters(p, 2, "A", "B", 3);
  }
  p->restore();
}

// The FFT area's count label (beside a narrow area, else in a double arrow
// across it, as the model laid it out) and the A and B value texts.
void CCurveCtrlPainter::DrawFFTAreaMarks(QPainter* p) {
  CCurveCtrlModel& m = m_Model;
  const CCurve* cur = m.GetCurCurve();
  const CurveArrowLabel label = m.FFTCountLabel();
  if (!cur || !label.bShown) return;
  const QStringList texts = m.FFTAreaLabelTexts();
  // Entries 1 and 2 are read below as the A and B values, so a shorter list ends the drawing
  // before the arrow.
  if (texts.size() < 3) return;
  p->save();
  if (m_Fonts.pSmallFont) p->setFont(*m_Fonts.pSmallFont);
  // A curve with pen style 5 would make the arrow and its text invisible, so a solid pen replaces
  // it.
  p->setPen(WinPen(cur->m_nPenStyle == 5 ? 0 : cur->m_nPenStyle, 1, cur->m_crColor));
  DrawDoubleArrow(p, label.arrow);
  DrawText(p, label.ptText.x, label.ptText.y, label.strText);
  p->restore();
  DrawFFTLabels(p, texts[1], texts[2], 3);
}

void CCurveCtrlPainter::DrawAreaLetters(QPainter* p, int mode, const QString& a, const QString& b, int gap) {
  if (!p) return;
  const CCurveCtrlModel& m = m_Model;
  const CCurve* cur = m.GetCurCurve();
  if (!cur || (m.IsAeraSelected() != 1 && m.IsShowFFTArea() != 1)) return;
  p->save();
  p->setClipRect(ClipRectOf(m.m_rcGrid), Qt::IntersectClip);
  if (m_Fonts.pBoldFont) p->setFont(*m_Fonts.pBoldFont);
  p->setPen(ColorFromRef(cur->m_crColor));
  p->setBackgroundMode(Qt::TransparentMode);
  const QFontMetrics fm(p->font());
  const KYRRECT& r = m.m_rcArea;
  const int wA = fm.horizontalAdvance(a), wB = fm.horizontalAdvance(b), hB = fm.height();
  int xA, xB;
  // The letters stand inside the area if both fit, otherwise outside its edges. With letters 8
  // wide and a gap of 3, an area from 100 to 130 puts them at 103 and 119, while one from 100 to
  // 115 puts them at 89 and 118.
  if (wA + wB + gap < r.Width()) xA = r.left + gap, xB = r.right - gap - wB;
  else xA = r.left - gap - wA, xB = r.right + gap;
  DrawText(p, xA, r.top + gap, a);
  DrawText(p, xB, r.top + gap, b);
  if (mode == 2) {
    DrawText(p, xA, r.bottom - hB - gap, a);
    DrawText(p, xB, r.bottom - hB - gap, b);
  }
  p->restore();
}

void CCurveCtrlPainter::DrawFFTLabels(QPainter* p, const QString& valueA, const QString& valueB, int gap) {
  if (!p) return;
  const CCurveCtrlModel& m = m_Model;
  const CCurve* cur = m.GetCurCurve();
  if (m.IsCurveRectTooSmall(190, 380) == 1 || m.IsShowFFTArea() != 1 || !cur) return;
  const KYRRECT& g = m.m_rcGrid;
  const KYRRECT& r = m.m_rcArea;
  p->save();
  p->setClipRect(ClipRectOf(g), Qt::IntersectClip);
  p->setPen(ColorFromRef(cur->m_crColor));
  p->setBackgroundMode(Qt::TransparentMode);
  const QFontMetrics small(m_Fonts.pSmallFont ? *m_Fonts.pSmallFont : p->font());
  const QFontMetrics bold(m_Fonts.pBoldFont ? *m_Fonts.pBoldFont : p->font());
  // Widths are taken before the letters are removed, so the space reserved for a value includes
  // the letter drawn separately in bold.
  const int wValA = small.horizontalAdvance(valueA), wValB = small.horizontalAdvance(valueB);
  const int hValA = small.height(), hValB = small.height();
  const int wA = bold.horizontalAdvance("A"), wB = bold.horizontalAdvance("B");
  QString textA = valueA, textB = valueB;
  textA.remove('A');
  textB.remove('B');
  int xA = r.left + wA + gap;
  // xA is where the value starts, with its letter just before it. A value that would reach the
  // right edge is moved left: with the edge at 500, the area starting at 460, a letter width of 8
  // and a value 60 wide, 471 becomes 437. B below follows the same rule.
  if (xA + wValA >= g.right - gap) xA = std::max(r.left, g.right - gap) - wValA;
  int xB = r.right + wB + gap;
  if (xB + wValB >= g.right - gap) xB = std::max(r.right, g.right - gap) - wValB;
  const int yB = r.bottom - 2 * gap - hValB;
  // Both labels share a row if A ends before B's letter begins; otherwise A moves up by one text
  // height and the gap, for example from 280 to 263 at height 14.
  const int yA = xA + wValA < xB - wB - gap ? yB : yB - hValA - gap;
  if (m_Fonts.pBoldFont) p->setFont(*m_Fonts.pBoldFont);
  DrawText(p, xA - wA, yA, "A");
  DrawText(p, xB - wB, yB, "B");
  if (m_Fonts.pSmallFont) p->setFont(*m_Fonts.pSmallFont);
  DrawText(p, xA, yA + 2, textA);
  DrawText(p, xB, yB + 2, textB);
  p->restore();
}

// The model's thinned, shifted copy of the curve, dotted.
void CCurveCtrlPainter::DrawShiftedCurve(QPainter* p, int index) {
  const CCurve* c = m_Model.GetCurveAt(index);
  if (!c) return;
  const std::vector<KYRPOINT> line = m_Model.ShiftedCurvePolyline(index);
  // A line needs two points. The dotted pen set below stays on the painter until DrawDragPreview
  // restores it.
  if (line.size() < 2) return;
  QPolygon poly(static_cast<int>(line.size()));
  for (std::size_t i = 0; i < line.size(); ++i) poly.setPoint(static_cast<int>(i), line[i].x, line[i].y);
  p->setPen(WinPen(2, c->m_nPenWidth, c->m_crColor));
  p->drawPolyline(poly);
}

void CCurveCtrlPainter::DrawShiftedNameLabel(QPainter* p, int dy) {
  const CCurveCtrlModel& m = m_Model;
  const CCurve* c = m.GetCurCurve();
  KYRRECT r;
  if (!c || !m.GetNameLabelRect(m.m_nCurCurve, r)) return;
  // The label keeps its column and moves vertically with the dragged curve; r is a local copy, so
  // the model's label position does not change.
  r.top += dy, r.bottom += dy;
  p->save();
  if (m.m_nGraphType == 0 || m.m_nGraphType == 4) {
    p->setPen(WinPen(2, c->m_nPenWidth, c->m_crColor));
    p->setBrush(Entry(2));
    p->drawRect(GdiRect(r.left, r.top, r.right - 1, r.bottom - 1));
  }
  if (m_Fonts.pSmallFont) p->setFont(*m_Fonts.pSmallFont);
  p->setPen(ColorFromRef(c->m_crColor));
  p->drawText(GdiRect(r.left + 2, r.top + 2, r.right, r.bottom), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
              c->m_strName);
  p->restore();
}

// Must enclose everything DrawDragPreview paints, because Paint and MoveRepaintRegion use it to
// decide what to refresh. A preview part added there without an allowance here would leave trails
// behind the mouse.
QRect CCurveCtrlPainter::DragPreviewRect() const {
  const CCurveCtrlModel& m = m_Model;
  const CurveDragPreview& v = m.GetDragPreview();
  // A preview equal to a default-constructed one means that nothing is being dragged.
  if (v == CurveDragPreview{}) return QRect();
  const QRect clip = ClipRectOf(m.m_rcGrid);
  if (v.bShiftedCurves) return clip;  // the curves move across the whole plot
  // Frames reach their rectangles' right and bottom; `reach` pixels more on
  // every side hold the pens, arrow heads and marker crosses.
  auto around = [](int x1, int y1, int x2, int y2, int reach) {
    // Built from two corner points, a QRect includes both of them, so a right edge of 200 with a
    // reach of 2 covers column 202.
    return QRect(QPoint(std::min(x1, x2) - reach, std::min(y1, y2) - reach),
                 QPoint(std::max(x1, x2) + reach, std::max(y1, y2) + reach));
  };
  auto aroundRect = [&around](const KYRRECT& r, int reach) { return around(r.left, r.top, r.right, r.bottom, reach); };
  QRect r;
  if (v.bNameLabel) r |= aroundRect(v.rcNameLabel, 2);
  if (v.bRubberBand) r |= aroundRect(v.rcRubberBand, 2);
  if (v.bBox) r |= aroundRect(v.rcBox, 2);
  if (v.bDottedLine) r |= around(v.ptLineFrom.x, v.ptLineFrom.y, v.ptLineTo.x, v.ptLineTo.y, 2);
  if (v.bHoverMarker) r |= around(v.ptHover.x, v.ptHover.y, v.ptHover.x, v.ptHover.y, 10);
  for (const CurvePretriggerBand& b : v.pretrigBands)
    if (b.bShown) r |= aroundRect(b.rc, 7);
  return r & clip;
}

// Drawn after DrawAll and kept out of the cached picture, so moving the preview does not force the
// curves to be redrawn. The clip is the rectangle that DragPreviewRect cuts its result to.
void CCurveCtrlPainter::DrawDragPreview(QPainter* p) {
  if (!p) return;
  const CCurveCtrlModel& m = m_Model;
  const CurveDragPreview& v = m.GetDragPreview();
  if (v == CurveDragPreview{}) return;
  p->save();
  p->setClipRect(ClipRectOf(m.m_rcGrid), Qt::IntersectClip);
  if (v.bShiftedCurves)
    for (int i = 0; i < m.GetCurveCount(); ++i) DrawShiftedCurve(p, i);
  if (v.bNameLabel) DrawShiftedNameLabel(p, v.dy);
  for (int band = 0; band < 2; ++band) DrawPretriggerBand(p, band, v.pretrigBands[static_cast<std::size_t>(band)]);
  if (v.bRubberBand) {
    m_ZoomBox.rc = v.rcRubberBand;
    DrawInfoBox(p, &m_ZoomBox, QString(), 15, 2, "\r");
  }
  if (v.bBox) {
    // A copy is changed here, so the shared zoom box keeps its translucent fill and its rectangle.
    // Alpha 0 leaves just the frame.
    _stInfoBox outline = m_ZoomBox;
    outline.blend.SourceConstantAlpha = 0;
    outline.rc = v.rcBox;
    DrawInfoBox(p, &outline, QString(), 15, 0, "\r");
  }
  if (v.bDottedLine) {
    p->setPen(WinPen(2, 1, m.m_ColorInfo.values[8]));
    p->drawLine(v.ptLineFrom.x, v.ptLineFrom.y, v.ptLineTo.x, v.ptLineTo.y);
  }
  if (v.bHoverMarker) DrawMarkerPoint(p, v.ptHover, m.m_ColorInfo.values[8], true);
  p->restore();
}
