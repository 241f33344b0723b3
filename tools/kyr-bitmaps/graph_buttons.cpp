/*
 * Paints small toolbar pictures with QPainter and hands them out paired with their numbers.
 * GraphButtonPictures walks the table kRows and calls Draw for each row, which fills a fresh image
 * with the mask colour and paints one glyph on it; the zoom glyphs share the helpers Magnifier and
 * Arrows. Image and painter are local to each Draw call, so pens and brushes never carry over from
 * one picture to the next. Within a picture they do persist, and later strokes cover earlier ones,
 * so the order of statements matters.
 */
#include "graph_buttons.h"

#include <QPainter>
#include <QPainterPath>

namespace kyrbitmaps {
namespace {

// The glyph coordinates are literals laid out for this size; changing it alters the canvas but
// does not scale the drawings.
constexpr int kSize = 20;
const QColor kMask(255, 0, 255);
const QColor kInk(40, 40, 40);
const QColor kBlue(0, 90, 200);
const QColor kRed(200, 40, 40);
const QColor kGreen(30, 140, 60);

// The order here is free, since kRows pairs by name. A new glyph needs both a case in Draw, or its
// picture stays plain mask, and a row in kRows, or it is never drawn.
enum class Glyph {
  EnlargeArea, EnlargeAreaOn, AreaSelect, AreaSelectOn, CurveChange, FftShow, FftShowOn, Help, Measure, Move,
  Restore, SearchPosition, ZoomInHori, ZoomOutHori, ZoomInVert, ZoomOutVert, FftArea, CurveSetting, ScaleSetting,
  Overshoot, ZoomIn, ZoomOut, GraphSetting, RadiusMeasure, ZoomBox, AuxiliaryLine, TimeOffset, LoadInertia,
};

// The lens is centred on (8, 8), and the sign inside it reaches 2.5 to each side. The blue pen
// stays set on return, so a caller that draws more must choose its own.
void Magnifier(QPainter& p, bool plus) {
  p.setPen(QPen(kInk, 1.6));
  p.drawEllipse(QRectF(3, 3, 10, 10));
  p.drawLine(QPointF(12, 12), QPointF(17, 17));
  p.setPen(QPen(kBlue, 1.6));
  p.drawLine(QPointF(5.5, 8), QPointF(10.5, 8));
  if (plus) p.drawLine(QPointF(8, 5.5), QPointF(8, 10.5));
}

// Outward arrows start at the middle (10) and end at 2 and 18; inward ones start at 1 and 19 and
// stop at 8 and 12, leaving a gap. They run along row 17 or column 17, beside the lens.
void Arrows(QPainter& p, bool horizontal, bool outward) {
  p.setPen(QPen(kRed, 1.4));
  const auto arrow = [&](QPointF from, QPointF to) {
    p.drawLine(from, to);
    // d is the unit direction and n its perpendicular; the floor of 1.0 avoids dividing by zero.
    // For (10,17) to (18,17), d is (1,0) and n is (0,1), so the barbs end at (15,19) and (15,15).
    const QPointF d = (to - from) / std::max(1.0, std::hypot((to - from).x(), (to - from).y()));
    const QPointF n(-d.y(), d.x());
    p.drawLine(to, to - 3 * d + 2 * n);
    p.drawLine(to, to - 3 * d - 2 * n);
  };
  if (horizontal) {
    // The comma makes both calls one statement; a semicolon between them would cut the else off
    // from its unbraced if.
    if (outward) arrow({10, 17}, {18, 17}), arrow({10, 17}, {2, 17});
    else arrow({1, 17}, {8, 17}), arrow({19, 17}, {12, 17});
  } else {
    if (outward) arrow({17, 10}, {17, 18}), arrow({17, 10}, {17, 2});
    else arrow({17, 1}, {17, 8}), arrow({17, 19}, {17, 12});
  }
}

QImage Draw(Glyph glyph) {
  QImage image(kSize, kSize, QImage::Format_RGB32);
  image.fill(kMask);
  QPainter p(&image);
  // Smoothed edges would blend with the mask colour and no longer match it, leaving a coloured
  // fringe.
  p.setRenderHint(QPainter::Antialiasing, false);
  switch (glyph) {
    case Glyph::ZoomInHori: Magnifier(p, true), Arrows(p, true, true); break;
    case Glyph::ZoomOutHori: Magnifier(p, false), Arrows(p, true, false); break;
    case Glyph::ZoomInVert: Magnifier(p, true), Arrows(p, false, true); break;
    case Glyph::ZoomOutVert: Magnifier(p, false), Arrows(p, false, false); break;
    case Glyph::ZoomIn: Magnifier(p, true); break;
    case Glyph::ZoomOut: Magnifier(p, false); break;
    case Glyph::ZoomBox:
      p.setPen(QPen(kBlue, 1, Qt::DashLine));
      p.drawRect(2, 2, 15, 11);
      Magnifier(p, true);
      break;
    case Glyph::Restore:  // a house: the initial view
      p.setPen(QPen(kInk, 1.4));
      p.drawPolyline(QPolygonF({QPointF(3, 10), QPointF(10, 3), QPointF(17, 10)}));
      p.drawRect(5, 10, 10, 7);
      p.fillRect(9, 13, 3, 4, kBlue);
      break;
    case Glyph::AreaSelect:
    case Glyph::AreaSelectOn:
      // The fill covers columns 6 to 13, so the two boundary lines drawn after it land on its
      // outermost columns.
      p.fillRect(6, 3, 8, 14, glyph == Glyph::AreaSelectOn ? QColor(150, 200, 255) : QColor(220, 235, 255));
      p.setPen(QPen(kBlue, 1));
      p.drawLine(6, 2, 6, 18), p.drawLine(13, 2, 13, 18);
      p.setPen(QPen(kRed, 1.2));
      p.drawPolyline(QPolygonF({QPointF(1, 14), QPointF(6, 8), QPointF(10, 12), QPointF(14, 5), QPointF(19, 9)}));
      break;
    case Glyph::EnlargeArea:
    case Glyph::EnlargeAreaOn:
      p.setPen(QPen(glyph == Glyph::EnlargeAreaOn ? kRed : kBlue, 1.2));
      p.drawRect(7, 7, 6, 6);
      p.drawRect(2, 2, 16, 16);
      p.drawLine(7, 7, 3, 3), p.drawLine(13, 13, 17, 17), p.drawLine(13, 7, 17, 3), p.drawLine(7, 13, 3, 17);
      break;
    case Glyph::CurveChange:
      p.setPen(QPen(kBlue, 1.3));
      p.drawPolyline(QPolygonF({QPointF(2, 14), QPointF(7, 6), QPointF(12, 12), QPointF(18, 4)}));
      p.setPen(QPen(kRed, 1.3));
      p.drawPolyline(QPolygonF({QPointF(2, 6), QPointF(8, 15), QPointF(13, 9), QPointF(18, 16)}));
      break;
    case Glyph::FftShow:
    case Glyph::FftShowOn:
    case Glyph::FftArea:
      for (int i = 0; i < 5; ++i) {
        // Bars shrink as 14, 12, 10, 8, 6, or stay at 4 for FftArea to leave room for the curve
        // above. Starting at 18 - h puts every bar's foot on row 17.
        const int h = (glyph == Glyph::FftArea ? 4 : 14) - (glyph == Glyph::FftArea ? 0 : i * 2);
        p.fillRect(3 + i * 3, 18 - h, 2, h, glyph == Glyph::FftShowOn ? kRed : kGreen);
      }
      if (glyph == Glyph::FftArea) {
        p.setPen(QPen(kBlue, 1));
        p.drawLine(4, 2, 4, 18), p.drawLine(16, 2, 16, 18);
        p.setPen(QPen(kRed, 1));
        p.drawPolyline(QPolygonF({QPointF(1, 9), QPointF(5, 4), QPointF(9, 11), QPointF(13, 5), QPointF(19, 10)}));
      }
      break;
    case Glyph::Help:
      p.setPen(QPen(kBlue, 1.4));
      p.drawEllipse(QRectF(2, 2, 16, 16));
      // Qt counts arc angles in sixteenths of a degree, counterclockwise when positive. This one
      // starts at the left and runs 270 degrees clockwise over the top, ending at (10, 11), where
      // the stem begins.
      p.drawArc(QRectF(7, 5, 6, 6), 180 * 16, -270 * 16);
      p.drawLine(10, 11, 10, 12);
      p.fillRect(9, 14, 2, 2, kBlue);
      break;
    case Glyph::Measure:  // a ruler with two marks
      p.setPen(QPen(kInk, 1));
      p.drawRect(2, 8, 16, 5);
      for (int x = 4; x < 18; x += 3) p.drawLine(x, 8, x, 10);
      p.setPen(QPen(kRed, 1.4));
      p.drawLine(5, 3, 5, 16), p.drawLine(15, 3, 15, 16);
      break;
    case Glyph::Move:  // four arrows
      p.setPen(QPen(kInk, 1.3));
      p.drawLine(10, 2, 10, 18), p.drawLine(2, 10, 18, 10);
      p.drawLine(10, 2, 8, 5), p.drawLine(10, 2, 12, 5), p.drawLine(10, 18, 8, 15), p.drawLine(10, 18, 12, 15);
      p.drawLine(2, 10, 5, 8), p.drawLine(2, 10, 5, 12), p.drawLine(18, 10, 15, 8), p.drawLine(18, 10, 15, 12);
      break;
    case Glyph::SearchPosition:  // a cross hair
      p.setPen(QPen(kRed, 1.2));
      p.drawEllipse(QRectF(5, 5, 10, 10));
      p.drawLine(10, 1, 10, 19), p.drawLine(1, 10, 19, 10);
      break;
    case Glyph::CurveSetting:  // a curve over a list
      p.setPen(QPen(kInk, 1));
      for (int y = 12; y <= 17; y += 2) p.drawLine(3, y, 17, y);
      p.setPen(QPen(kBlue, 1.3));
      p.drawPolyline(QPolygonF({QPointF(2, 9), QPointF(7, 3), QPointF(12, 8), QPointF(18, 2)}));
      break;
    case Glyph::ScaleSetting:  // two axes with ticks
      p.setPen(QPen(kInk, 1.3));
      p.drawLine(4, 2, 4, 16), p.drawLine(4, 16, 18, 16);
      for (int i = 0; i < 4; ++i) p.drawLine(2, 4 + i * 3, 4, 4 + i * 3), p.drawLine(7 + i * 3, 16, 7 + i * 3, 18);
      break;
    case Glyph::Overshoot:
      p.setPen(QPen(kInk, 1));
      p.drawLine(1, 9, 19, 9);
      p.setPen(QPen(kRed, 1.4));
      // y grows downward: the curve rises from 18 past the level line at 9 to a peak at 4, swings
      // to 12 and 8, and settles on the line.
      p.drawPolyline(QPolygonF({QPointF(1, 18), QPointF(5, 18), QPointF(8, 4), QPointF(11, 12), QPointF(14, 8),
                                QPointF(19, 9)}));
      break;
    case Glyph::GraphSetting:  // a frame with a grid
      p.setPen(QPen(kInk, 1));
      p.drawRect(2, 3, 16, 14);
      p.setPen(QPen(QColor(150, 150, 150), 1));
      for (int x = 6; x < 18; x += 4) p.drawLine(x, 4, x, 16);
      for (int y = 7; y < 17; y += 4) p.drawLine(3, y, 17, y);
      break;
    case Glyph::RadiusMeasure:
      p.setPen(QPen(kBlue, 1.3));
      p.drawEllipse(QRectF(2, 2, 16, 16));
      p.setPen(QPen(kRed, 1.3));
      // The end point is about 8.06 from the centre (7 across, 4 up), so the line meets the circle
      // of radius 8.
      p.drawLine(10, 10, 17, 6);
      p.fillRect(9, 9, 2, 2, kRed);
      break;
    case Glyph::AuxiliaryLine:
      p.setPen(QPen(kGreen, 1.3, Qt::DashLine));
      p.drawLine(2, 17, 18, 3);
      p.setPen(QPen(kInk, 1));
      p.drawLine(2, 10, 18, 10);
      break;
    case Glyph::TimeOffset:  // a clock with an arrow
      p.setPen(QPen(kInk, 1.3));
      p.drawEllipse(QRectF(2, 2, 13, 13));
      p.drawLine(8, 8, 8, 4), p.drawLine(8, 8, 11, 8);
      p.setPen(QPen(kRed, 1.3));
      p.drawLine(10, 17, 18, 17), p.drawLine(18, 17, 15, 15);
      break;
    case Glyph::LoadInertia:  // a weight
      p.setPen(QPen(kInk, 1.3));
      p.drawEllipse(QRectF(7, 2, 6, 5));
      // Set only after the ellipse, so the ring stays hollow and just the body is filled.
      p.setBrush(QColor(110, 110, 110));
      p.drawPolygon(QPolygonF({QPointF(5, 7), QPointF(15, 7), QPointF(18, 18), QPointF(2, 18)}));
      break;
  }
  return image;
}

struct Row {
  unsigned int number;
  Glyph glyph;
};

// Numbers are neither consecutive nor in enum order, so each is written out. They must stay
// unique: the caller names its files by them, and a repeated number would overwrite the earlier
// picture.
constexpr Row kRows[] = {
    {17002, Glyph::EnlargeArea},   {17003, Glyph::EnlargeAreaOn}, {17004, Glyph::AreaSelect},
    {17012, Glyph::AreaSelectOn},  {17005, Glyph::CurveChange},   {17006, Glyph::FftShow},
    {17489, Glyph::FftShowOn},     {17007, Glyph::Help},          {17008, Glyph::Measure},
    {17009, Glyph::Move},          {17010, Glyph::Restore},       {17011, Glyph::SearchPosition},
    {17014, Glyph::ZoomInHori},    {17016, Glyph::ZoomOutHori},   {17015, Glyph::ZoomInVert},
    {17017, Glyph::ZoomOutVert},   {17491, Glyph::FftArea},       {17492, Glyph::CurveSetting},
    {17493, Glyph::ScaleSetting},  {17516, Glyph::Overshoot},     {17603, Glyph::ZoomIn},
    {17604, Glyph::ZoomOut},       {17614, Glyph::GraphSetting},  {17615, Glyph::RadiusMeasure},
    {17618, Glyph::ZoomBox},       {17652, Glyph::AuxiliaryLine}, {17829, Glyph::TimeOffset},
    {17834, Glyph::LoadInertia},
};

}  // namespace

// Draws everything anew on each call and returns the pictures in table order.
std::vector<NumberedPicture> GraphButtonPictures() {
  std::vector<NumberedPicture> pictures;
  for (const Row& row : kRows) pictures.push_back({row.number, Draw(row.glyph)});
  return pictures;
}

}  // namespace kyrbitmaps
